#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The benchmarks that decode, lay out or draw need a GUI application object
// (fonts, image plugins); no window is ever shown.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
