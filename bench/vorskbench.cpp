/*
 * Runs one of three benchmarks in a single process and prints its figures on standard output. A
 * copy started as a floor part leaves before the options are parsed or an application object
 * exists. Otherwise the options choose a rename batch, the list commands alone, or the full
 * session over a corpus, whose ratios against three floors are printed last. The exit code is 0
 * after a finished run, 1 after an exception and 2 for options that do not parse.
 */
#include "bench/benchcorpus.h"
#include "bench/benchfigures.h"
#include "bench/benchlistcommands.h"
#include "bench/benchoptions.h"
#include "bench/benchrenamebatch.h"
#include "bench/benchsession.h"
#include "bench/eventloopwatch.h"
#include "bench/eventtrace.h"
#include "bench/processfloor.h"
#include "bench/residentpeak.h"
#include "platform/localtimezone.h"
#include "ui/dropintake.h"
#include "ui/mainunit.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

int main(int ArgumentCount, char** Arguments)
{
    // As the program itself does.
    Platform::KeepLocalTimeZoneLoaded();
    // Must be set before the application object below is built, because Qt picks its platform
    // plugin there; a value already in the environment wins.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (IsFloorPart(ArgumentCount, Arguments))
        return RunFloorPart(ArgumentCount, Arguments);

    std::string Error;
    const std::optional<TBenchOptions> Options = ParseBenchOptions(ArgumentCount, Arguments, Error);
    if (!Options) {
        std::cerr << Error << "\n" << BenchUsage << "\n";
        return 2;
    }
    try {
        // Zero keeps the worker count as it is; the read-ahead is handed back unchanged.
        if (Options->Workers > 0)
            TDropIntake::SetReadingWorkers(Options->Workers, TDropIntake::ReadingReadAhead());
        TTracingApplication Application(ArgumentCount, Arguments);
        if (Options->ExplainBlocks > 0) {
            // Events of a tenth of the limit and more are worth naming.
            TEventLoopWatch::SetExplainedBlock(Options->ExplainBlocks);
            // With a limit of 50 ms, events from 5 ms up are kept.
            TTracingApplication::SetTracing(Options->ExplainBlocks / 10.0);
        }
        // Tested first, so it wins over ListRows when both are set; neither mode builds a corpus.
        if (Options->RenameFiles > 0) {
            TBenchFigures Figures;
            MeasureRenameBatch(Options->RenameFiles, Options->Rounds, Figures);
            Figures.Print(std::cout);
            return 0;
        }
        if (Options->ListRows > 0) {
            TBenchFigures Figures;
            MeasureListCommands(Options->ListRows, Options->Rounds, Figures);
            Figures.Add("peak_rss_mb", PeakResidentMegabytes(), "MB");
            Figures.Print(std::cout);
            return 0;
        }
        TBenchCorpus Corpus(Options->CorpusFolder, Options->Count, Options->Distinct, Options->Layout);
        TBenchFigures Figures;
        double Ratio = 0;
        double ParallelRatio = 0;
        double ProcessRatio = 0;
        {
            // The ratios are copied out because the session ends with this block, before the
            // worker count and the peak are read.
            TBenchSession Session(Corpus.Paths(), Options->Cold, Figures);
            Session.RunRounds(Options->Rounds);
            Session.RunListCommands(Options->Rounds);
            Ratio = Session.IntakeVsFloor();
            ParallelRatio = Session.IntakeVsParallelFloor();
            ProcessRatio = Session.IntakeVsProcessFloor();
        }
        Figures.Add("workers", TDropIntake::ReadingWorkerCount(), "");
        Figures.Add("peak_rss_mb", PeakResidentMegabytes(), "MB");
        Figures.Print(std::cout);
        char Text[32];
        std::snprintf(Text, sizeof Text, "%.3f", ProcessRatio);
        std::cout << "intake_vs_process_floor " << Text << std::endl;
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
