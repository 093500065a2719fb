# The program's version details: the one place they are written. The build
# turns them into the Windows version resource and into the same resource
# bytes kept inside the executable elsewhere.
set(VORSK_FILE_VERSION_MAJOR 0)
set(VORSK_FILE_VERSION_MINOR 9)
set(VORSK_FILE_VERSION_REVISION 0)
set(VORSK_FILE_VERSION_BUILD 5)
set(VORSK_STRING_TABLE "040904E4")
set(VORSK_TRANSLATION_LANGUAGE 0x0409)
set(VORSK_TRANSLATION_CODEPAGE 1252)
set(VORSK_PRODUCT_NAME "VorskRenamer")
set(VORSK_COMPANY_NAME "Vorsk")
set(VORSK_FILE_DESCRIPTION "Renames custom song packages after their song")
set(VORSK_COMMENTS "Reads info.dat of each dropped song package and proposes a readable file name")
set(VORSK_LEGAL_COPYRIGHT "Vorsk contributors")
set(VORSK_LEGAL_TRADEMARKS "")
set(VORSK_INTERNAL_NAME "VorskRenamer")
set(VORSK_ORIGINAL_FILENAME "VorskRenamer.exe")
set(VORSK_PRODUCT_VERSION "")
