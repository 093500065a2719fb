# The environment every test runs in, whatever its label, so that no test
# depends on the locale or the settings of the machine it runs on:
# - VORSK_TEST_ENVIRONMENT: a UTF-8 locale that sorts and converts the same
#   everywhere, and the time zone read from the system's own file;
# - VORSK_WINDOW_TEST_ENVIRONMENT: the same, and for a window the offscreen
#   platform with one screen of a common desktop's size (the platform's own
#   is 800 x 800).
# Tests of the real window start their own X display (tests/e2e).
set(VORSK_TEST_ENVIRONMENT "LANG=C.UTF-8" "LC_ALL=C.UTF-8" "TZ=:/etc/localtime")
set(VORSK_WINDOW_TEST_ENVIRONMENT ${VORSK_TEST_ENVIRONMENT}
  "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/ui/screen.json")
