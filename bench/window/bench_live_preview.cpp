// The window's Live Preview: one rebuild of a six-code sheet (watermark on
// the mini-images, the large view recoloured) and painting it, as happens
// a moment after the user types. Runs on Qt's offscreen platform unless
// another is asked for.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QString>

#include "app/KromoForm.h"
#include "app/SheetView.h"
#include "recolor/CodeSources.h"
#include "tests/app/ScriptedSeam.h"

namespace {

void BM_LivePreviewRebuildSixCodes(benchmark::State& state) {
  dyeloom::RandomSource random(7);
  dyeloom::test::ScriptedSeam seam;
  dyeloom::app::TKromoForm form(random, seam);
  form.show();
  QApplication::processEvents();
  const auto action = [&form](const char* name) {
    return form.findChild<QAction*>(QString::fromLatin1(name));
  };
  seam.ChooseFile(QStringLiteral(DYELOOM_SOURCE_DIR "/samples/portrait.png"));
  action("LoadPort1")->trigger();
  action("All1")->trigger();
  action("CC31")->trigger();
  action("WatermarkMiniImages1")->trigger();
  action("LivePreview1")->trigger();
  auto* view = form.findChild<dyeloom::app::SheetView*>(QStringLiteral("IMGDisplay"));
  form.LivePreviewRebuild();
  if (!seam.messages.empty() || !view->HasPicture() || view->Picture().Width() != 475) {
    state.SkipWithError("the window did not build the six-code sheet");
    return;
  }
  for (auto _ : state) {
    form.LivePreviewRebuild();
    view->repaint();  // paints and hands the window to the platform now
  }
}
BENCHMARK(BM_LivePreviewRebuildSixCodes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
