# The program's version details: the one place they are written, but for
# the version itself, which is the project's (project() in CMakeLists.txt).
# The build turns them into the Windows version resource and into the same
# resource bytes kept inside the executable elsewhere
# (cmake/VersionResources.cmake), the Linux metainfo and the package name;
# the tests get the version as compile definitions (vorsk_version_definitions).
set(VORSK_FILE_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(VORSK_FILE_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(VORSK_FILE_VERSION_REVISION ${PROJECT_VERSION_PATCH})
set(VORSK_FILE_VERSION_BUILD ${PROJECT_VERSION_TWEAK})
# The day this file version was released, for the Linux metainfo.
set(VORSK_RELEASE_DATE "2026-12-16")
set(VORSK_PRODUCT_VERSION_MAJOR 0)
set(VORSK_PRODUCT_VERSION_MINOR 0)
set(VORSK_PRODUCT_VERSION_REVISION 0)
set(VORSK_PRODUCT_VERSION_BUILD 0)
set(VORSK_STRING_TABLE "040904E4")
set(VORSK_TRANSLATION_LANGUAGE 0x0409)
set(VORSK_TRANSLATION_CODEPAGE 1252)
set(VORSK_PRODUCT_NAME "VorskRenamer")
set(VORSK_COMPANY_NAME "Vorsk")
set(VORSK_FILE_DESCRIPTION "VorskRenamer song package renamer")
set(VORSK_COMMENTS "Reads info.dat of each dropped song package and proposes a readable file name")
set(VORSK_LEGAL_COPYRIGHT "Vorsk contributors")
set(VORSK_LEGAL_TRADEMARKS "")
set(VORSK_INTERNAL_NAME "VorskRenamer")
set(VORSK_ORIGINAL_FILENAME "VorskRenamer.exe")
set(VORSK_PRODUCT_VERSION "")

# The fixed part's flags: no debug or pre-release flags set (mask
# VS_FFI_FILEFLAGSMASK), VOS_NT_WINDOWS32, VFT_APP.
set(VORSK_FILE_FLAGS_MASK 0x3F)
set(VORSK_FILE_FLAGS 0x0)
set(VORSK_FILE_OS 0x40004)
set(VORSK_FILE_TYPE 0x1)
set(VORSK_FILE_SUBTYPE 0x0)
