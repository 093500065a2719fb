#include "brelt_versioninfo.h"

TAppDetails GetAppDetails()
{
    TAppDetails AppDetails;
    AppDetails.TargetCPU = "x86_64";
    AppDetails.TargetBits = 64;
    return AppDetails;
}

std::string GetWindowAppCaption(std::int32_t, std::string WindowCaption, bool, bool)
{
    return "VorskRenamer" + WindowCaption;
}
