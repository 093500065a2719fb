#include "bench/benchcorpus.h"
#include "bench/benchfigures.h"
#include "bench/benchoptions.h"
#include "bench/benchsession.h"
#include "ui/mainunit.h"

#include <QApplication>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace {

double PeakResidentMegabytes()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return static_cast<double>(Usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int ArgumentCount, char** Arguments)
{
    // As the program itself does: the archive reader converts one time per
    // member, and with TZ unset each conversion re-reads the zone file.
    if (std::getenv("TZ") == nullptr)
        setenv("TZ", ":/etc/localtime", 1);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::string Error;
    const std::optional<TBenchOptions> Options = ParseBenchOptions(ArgumentCount, Arguments, Error);
    if (!Options) {
        std::cerr << Error << "\n" << BenchUsage << "\n";
        return 2;
    }
    try {
        if (Options->Workers > 0)
            TVorskForm::SetReadingWorkers(Options->Workers, TVorskForm::ReadingReadAhead());
        QApplication Application(ArgumentCount, Arguments);
        TBenchCorpus Corpus(Options->CorpusFolder, Options->Count, Options->Layout);
        TBenchFigures Figures;
        double Ratio = 0;
        double ParallelRatio = 0;
        {
            TBenchSession Session(Corpus.Paths(), Options->Cold, Figures);
            Session.RunRounds(Options->Rounds);
            Session.RunListCommands(Options->Rounds);
            Ratio = Session.IntakeVsFloor();
            ParallelRatio = Session.IntakeVsParallelFloor();
        }
        Figures.Add("workers", TVorskForm::ReadingWorkerCount(), "");
        Figures.Add("peak_rss_mb", PeakResidentMegabytes(), "MB");
        Figures.Print(std::cout);
        char Text[32];
        std::snprintf(Text, sizeof Text, "%.3f", ParallelRatio);
        std::cout << "intake_vs_parallel_floor " << Text << std::endl;
        std::snprintf(Text, sizeof Text, "%.3f", Ratio);
        std::cout << "intake_vs_floor " << Text << std::endl;
        return 0;
    } catch (const std::exception& Failure) {
        std::cerr << "vorsk-bench: " << Failure.what() << "\n";
        return 1;
    }
}
