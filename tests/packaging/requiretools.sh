# Sourced by the packaging checks: ends the check when a tool it needs is
# missing. CTest shows exit code 77 as skipped; under continuous integration
# the check fails instead, so that a machine without the tool never passes.
require_tools() {
    for Tool in "$@"; do
        if ! command -v "$Tool" >/dev/null; then
            if [ "${CI:-}" = "true" ]; then
                echo "FAILED: $Tool is not installed, so this check cannot run"
                exit 1
            fi
            echo "SKIP: $Tool is not installed"
            exit 77
        fi
    done
}
