#pragma once
// The main window: the portrait, six colour code fields, the preview sheet
// and every command that works on them. The window only gathers what the
// user chose and hands it to the core; the core does the work.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/UiSeam.h"
#include "recolor/ColorCode.h"

class QAction;
class QActionGroup;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

namespace dyeloom {
class Bitmap;
class HeldPortrait;
class RandomSource;
class TQuarnINIv2;
struct SheetRequest;
class Surface32;
}  // namespace dyeloom

namespace dyeloom::app {

class CaptionPanel;
class FileDialog;
class LivePreview;
class PortraitView;
class PortraitWatcher;
class RemapAreasWindow;
class SheetView;
struct SheetBuild;
struct WindowAnimation;
class AnimationClock;

class TKromoForm : public QMainWindow {
  Q_OBJECT

 public:
  // The generator is the program's one source of random codes; the seam
  // opens every dialog and message box. Both must outlive the window.
  TKromoForm(RandomSource& random, UiSeam& seam, QWidget* parent = nullptr);
  ~TKromoForm() override;

  // Colour code work over the window's remap table.
  void RemapBitmap(Bitmap& bitmap, const std::string& code) const;
  void BuildColormap(const std::string& code, TColormap& map) const;
  void AddCategoryMap(std::string_view category, int index, TColormap& map) const;
  std::string RandomColorCode();
  static std::string ReadCharacterColors(const QString& fileName);

  const TQuarnINIv2& ColorTables() const { return *FColorTables; }
  // The custom watermark file; empty for the built-in watermark.
  const QString& WatermarkFile() const { return FWatermarkFile; }

  // Live Preview's rebuild: the sheet Process would build, shown at once,
  // or nothing when Live Preview is off or Process would report a problem
  // (the last good sheet stays).
  void LivePreviewRebuild();

  // Opens what the window's command line names (app/StartupArguments.h) once
  // the event loop runs, so that any message shows over the window.
  void OpenAtStart(const QStringList& arguments);

 public slots:
  void LoadPortBtnClick();
  // File > Reload Portrait: reads the portrait's file again now.
  void ReloadPortrait1Click();
  void ProcessBtnClick();
  void SaveBtnClick();
  void Exit1Click();
  void LoadCustom1Click();
  void ResettoDefault1Click();
  void All1Click();
  void Port11Click();
  void Port21Click();
  void Port31Click();
  void Port41Click();
  void Port51Click();
  void Port61Click();
  void Port12Click();
  void Port22Click();
  void Port32Click();
  void Port42Click();
  void Port52Click();
  void Port62Click();
  void UsageHelp1Click();
  void Website1Click();
  void About1Click();
  void ColorSweep1Click();
  void RemapAreas1Click();
  // Options > Portrait: shows portrait `portrait` (from 1) of the loaded
  // file, its frame 1.
  void PortraitClick(int portrait);
  // Options > Frame: shows frame `frame` (from 1) of the loaded portrait.
  void FrameClick(int frame);
  // Options > Animate: plays the portrait's animation from its beginning, or
  // stops it on the state shown.
  void Animate1Click(bool play);
  void SaveAnimation1Click();
  // The animation's timer: shows the state due now and waits for the next.
  void AnimationTimerTimeout();

 protected:
  // An image file dropped anywhere on the window loads as Load Port loads
  // the file it is given; a character file dropped onto a colour code field
  // fills it as its "L" button does.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void CreateControls();
  void CreateColorCodeFields();
  void CreateActionButtons();
  void CreateMenu();
  void CreateDialogs();
  void SetFocusOrder();
  void SetAccessibleTexts();
  void UpdateSheetDescription();
  void UpdatePortraitDescription();
  void CreateLivePreview();
  void CreatePreviewMenu();
  void CopyPreview();

  // Runs a command's body through the standard error report.
  void Run(const std::function<void()>& body);
  // A message about the user's work: caption "Error", error icon, OK.
  void ShowUserError(const char* text);

  void LoadPortrait();
  // Puts an accepted portrait in the Portrait panel and lists its frames.
  void ShowPortrait(std::unique_ptr<Bitmap> picture);
  void ClearPortrait();
  void CreateFrameMenu(QMenu* options);
  // Options > Frame: one radio item per frame of the portrait in the panel,
  // the shown one checked; disabled unless there are two or more.
  void UpdateFrameMenu();
  void ChooseFrame(int frame);
  // Options > Portrait: one radio item per portrait of the file (a FOX5
  // portrait set holds one per gender), the shown one checked; disabled
  // unless there are two or more.
  void UpdatePortraitMenu();
  void ChoosePortrait(int portrait);
  // The labels of a file read's portraits; chooses the one to show first:
  // field 1's gender chooses it when the file has a portrait of it.
  std::vector<std::string> ListPortraits(HeldPortrait& held) const;
  void LoadPortraitFile(const QString& fileName);
  // Reloading (app/KromoFormReload.cpp): the file read again, the chosen
  // frame (or frame 1) shown from it and a shown sheet made again; the
  // Portrait panel says how it went. Asked by the user, a failure is also
  // thrown to the error report; from the watcher, it is only said.
  void CreatePortraitWatcher();
  void ReloadPortrait(bool askedByUser);
  void SetReloadNote(const QString& note);
  void LoadDroppedPortrait(const QString& fileName);
  void Process();
  void SavePreview();
  void LoadCustomWatermark();
  void RandomIntoField(int field);
  void LoadColorsIntoField(int field);
  void LoadColorsFileIntoField(int field, const QString& fileName);
  void UpdateColorNamesTip(QLineEdit* field);
  bool HandleFieldDrag(int field, QEvent* event);
  void ColorSweep();
  void OpenRemapAreas();
  // Shows the areas of the portrait and frame now in the Portrait panel in
  // the Remap Areas window, when it is open.
  void UpdateRemapAreas();
  SheetRequest GatherSheetRequest() const;
  // Composes the sheet from the window's state and shows it; the portrait
  // must be loaded. Process and Live Preview both build through this.
  void ShowNewSheet();
  // Composes and shows the sheet of this request, and keeps the request, so
  // a reloaded portrait gets the sheet the user asked for again.
  void ShowSheet(const SheetRequest& request, const QString& watermarkFile);
  // The portrait's animation (app/KromoFormAnimation.cpp).
  void CreateAnimation();
  // Before a newly loaded portrait shows: its animation, when its pass has
  // more than one entry and every frame on screen shows; otherwise none,
  // and the refusal of a frame that cannot be shown in *refusal.
  void PrepareAnimation(const Bitmap& picture, QString* refusal);
  void ForgetAnimation();
  void StartAnimation();
  void StopAnimation();
  // Animate unchecked: when the state shown is one frame alone, that frame
  // becomes the checked one and the still in the Portrait panel, so what
  // the tools take is what shows.
  void RestOnShownState();
  // Shows frame `frame` (from 1) still in the Portrait panel, checked in
  // Options > Frame; false (and said) when it cannot be shown.
  bool ShowStillFrame(int frame);
  void ShowDueState();
  void ShowState(std::size_t entry);
  void UpdateAnimationActions();
  void SaveAnimation();
  // The description's animation part: ", animated, playing" and so on.
  QString AnimationDescription() const;
  // The sheet of this request and watermark for the portrait as shown (the
  // state on screen, or the still frame), kept as the shown sheet's build.
  Surface32 ComposeShownSheet(const SheetRequest& request, const Surface32& watermark);
  QLineEdit* CodeField(int field) const { return codeFields_[static_cast<std::size_t>(field - 1)]; }

  RandomSource& random_;
  UiSeam& seam_;

  std::unique_ptr<TQuarnINIv2> FColorTables;
  QString FWatermarkFile;

  // Controls; Qt's parents own them.
  CaptionPanel* Panel1 = nullptr;
  SheetView* IMGDisplay = nullptr;
  CaptionPanel* Panel2 = nullptr;
  CaptionPanel* Panel3 = nullptr;
  PortraitView* OrigPort = nullptr;
  CaptionPanel* Panel4 = nullptr;
  CaptionPanel* Panel6 = nullptr;
  QLabel* Label7 = nullptr;
  QPushButton* LoadPortBtn = nullptr;
  QPushButton* ProcessBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* Button1 = nullptr;
  std::array<QLineEdit*, 6> codeFields_{};
  std::array<QPushButton*, 6> randomButtons_{};
  std::array<QPushButton*, 6> loadButtons_{};

  QMenuBar* MainMenu1 = nullptr;
  QActionGroup* RemapLargePreviewGroup = nullptr;
  std::array<QAction*, 6> remapChoices_{};  // CC11 .. CC61
  QAction* None1 = nullptr;
  QAction* LoadCustom1 = nullptr;
  QAction* WatermarkMiniImages1 = nullptr;
  QMenu* Portrait1 = nullptr;
  QActionGroup* PortraitGroup = nullptr;
  QMenu* Frame1 = nullptr;
  QActionGroup* FrameGroup = nullptr;
  QAction* LivePreview1 = nullptr;
  QAction* Animate1 = nullptr;
  QAction* SaveAnimation1 = nullptr;
  // The preview's context menu.
  QAction* CopyPreview1 = nullptr;
  QAction* SavePreview2 = nullptr;

  LivePreview* livePreview_ = nullptr;
  int sheetMiniImages_ = 0;  // of the sheet shown

  // The portrait's file as it was read, in memory: Options > Frame decodes
  // its other frames from these bytes, never from the file again.
  std::unique_ptr<HeldPortrait> portrait_;
  // The labels of its file's portraits; portrait_->Portrait() is the one shown.
  std::vector<std::string> portraitLabels_;
  PortraitWatcher* portraitWatcher_ = nullptr;
  // The last sentence of the Portrait panel's description, and its tooltip:
  // how the last reload went. Empty until one happens.
  QString reloadNote_;
  // A reload the watcher started: the user is working elsewhere, so an
  // animation refused there says so in the panel rather than in a box.
  bool quietReload_ = false;
  // What the sheet shown was built from; null until one is shown.
  std::unique_ptr<SheetRequest> shownSheet_;
  QString shownSheetWatermark_;

  FileDialog* OpenPictureDialog1 = nullptr;
  FileDialog* SaveDialog1 = nullptr;
  FileDialog* OpenDialog1 = nullptr;
  FileDialog* OpenDialog2 = nullptr;
  FileDialog* SweepSaveDialog = nullptr;

  FileDialog* SaveAnimationDialog1 = nullptr;
  QTimer* AnimationTimer = nullptr;
  // The portrait read that the animation below was prepared for.
  const HeldPortrait* animationSource_ = nullptr;
  // The portrait's animation; null when it does not animate.
  std::shared_ptr<WindowAnimation> animation_;
  // While it plays; null once stopped.
  std::unique_ptr<AnimationClock> animationClock_;
  // The entry of the timeline on screen, or -1 for the still frame.
  std::ptrdiff_t shownEntry_ = -1;
  // The ops the portrait's program uses that are not played.
  std::vector<int> unplayedOps_;
  // What the sheet shown was built from; null before the first.
  std::unique_ptr<SheetBuild> sheetBuild_;

  // Color Sweep's dialog starts from the choice made last.
  SweepChoice lastSweep_;
  // The one Remap Areas window, while it is open.
  QPointer<RemapAreasWindow> remapAreasWindow_;
};

}  // namespace dyeloom::app
