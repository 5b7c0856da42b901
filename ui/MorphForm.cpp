// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: construction, menus and tool bar, caption, start-up, close query, dropped
// files, recent files and idle handling.
#include "MorphForm.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "AboutDialog.h"
#include "FileFolders.h"
#include "FileHst.h"
#include "FileUtil.h"
#include "FormOpt.h"
#include "FormPlay.h"
#include "FormState.h"
#include "Guarded.h"
#include "Morph.h"
#include "MultiMorph.h"
#include "Overlay.h"
#include "PaintBox.h"
#include "QtFileMenu.h"
#include "QtFormWindow.h"
#include "QtStrings.h"
#include "Sound.h"
#include "StorageAccess.h"
#include "TabPages.h"
#include "UserSettings.h"

#ifdef QUORVEL_HAVE_RESOURCES
// Registers the compiled resource "quorvel" when it is built in. Qt's macro cannot be used inside
// a namespace, so this stands outside qv.
static void InitResources() {
  Q_INIT_RESOURCE(quorvel);
}
#else
static void InitResources() {}
#endif

namespace qv {

namespace {

// One icon with four sizes. The name "exit" gives ":/icons/16/exit.png" up to
// ":/icons/48/exit.png", and Qt picks the size nearest to the one asked for.
QIcon ResourceIcon(const QString& name) {
  QIcon icon;
  for (int size : {16, 24, 32, 48})
    icon.addFile(QStringLiteral(":/icons/%1/%2.png").arg(size).arg(name), QSize(size, size));
  return icon;
}

// Case-insensitive suffix test: "Film.QVP" matches ".qvp". The dot is part of ext, so "xqvp" does
// not match.
bool HasExtension(const std::string& fileName, const char* ext) {
  return ToQ(fileName).endsWith(QLatin1String(ext), Qt::CaseInsensitive);
}

}  // namespace

// The order matters. Resources come first so the icons resolve, actions before menus and pages
// because both use them, and all children before the tooltip loop.
TForm1::TForm1(QStringList arguments, QWidget* parent)
    : QMainWindow(parent), FArguments(std::move(arguments)) {
  InitResources();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quorvel"));
  setWindowIcon(ResourceIcon(QStringLiteral("quorvel")));
  setMinimumSize(600, 400);
  setAcceptDrops(true);
  // The morphing exists before any page or command that reads it.
  FMorphing = std::make_unique<TMorphing>();
  FPreviewClock = SystemPreviewClock();
  FFlup = std::make_unique<TSound>(QStringLiteral(":/flup"));
  CreateActions();
  CreateMenus();
  CreatePages();
  // Only children that exist at this point get the 10-second hints.
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTipDuration(10000);  // hints stay 10 s
  // The menu bar's height is added, so the area below it is 750 by 522 pixels.
  resize(750, 522 + menuBar()->sizeHint().height());
  move(200, 100);
  FormCreate();
  CreateCommandWindows();          // after FormCreate: a project re-opened there is not primed
  // An application-wide filter sees the events of every object before its receiver.
  qApp->installEventFilter(this);  // the window sees keys before its controls
  // aboutToBlock fires each time the event loop is about to wait. ApplicationIdle thus runs
  // whenever no events are pending. The dispatcher may not exist, hence the check.
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
    connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &TForm1::ApplicationIdle);
}

// The filter is removed first, so no event reaches this window while its members are being
// destroyed.
TForm1::~TForm1() {
  qApp->removeEventFilter(this);
  FFileHistory.reset();
  FMorphing.reset();  // FormDestroy
  FMultiMorph.reset();
}

// Without a hint, the tooltip is the caption without '&' and trimmed. "Einstellungen " gets a
// hint, but "Modus: Bildausschnitt festlegen " would lose its trailing space. The status tip stays
// empty then.
QAction* TForm1::NewAction(const QString& name, const QString& caption, const QString& icon,
                           const QString& hint) {
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  if (!icon.isEmpty()) a->setIcon(ResourceIcon(icon));
  a->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')).trimmed() : hint);
  a->setStatusTip(hint);
  return a;
}

void TForm1::CreateActions() {
  ActionFileNew = NewAction("ActionFileNew", "Neues Morphing...", "file-new", "neues Morphing");
  ActionFileOpen = NewAction("ActionFileOpen", "Öffnen...", "file-open", "Morphing laden");
  ActionFileSave = NewAction("ActionFileSave", "Speichern", "file-save", "Morphing Speichern");
  ActionFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  ActionFileSaveAs = NewAction("ActionFileSaveAs", "Speichern unter...", "file-save-as");
  ActionFrameSave = NewAction("ActionFrameSave", "Zwischenbild speichern...", "frame-save");
  ActionTibo = NewAction("ActionTibo", "Als Textdatei mit Tibo öffnen", "text-edit");
  ActionSeqNew = NewAction("ActionSeqNew", "Neue Morphingsequenz", "sequence-new");
  ActionSeqOpen = NewAction("ActionSeqOpen", "Sequenz öffen...", "sequence-open");
  ActionSeqSave =
      NewAction("ActionSeqSave", "Sequenz speichern", "sequence-save", "Multimorph speichern");
  ActionSeqSaveAs = NewAction("ActionSeqSaveAs", "Sequenz speichern unter...", "sequence-save-as");
  ActionExit = NewAction("ActionExit", "Beenden", "exit");

  ActionZoomAuto =
      NewAction("ActionZoomAuto", "Zoom automatisch", "zoom-auto", "Zoomeinstellung automatisch");
  // Auto zoom is outside the exclusive zoom group, so it can stay checked while one of the fixed
  // zoom commands is checked too.
  ActionZoomAuto->setCheckable(true);
  ActionZoomAuto->setChecked(true);
  // Ctrl+9 from the main keyboard and from the keypad. Qt treats them as different key sequences.
  ActionZoomAuto->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_9),
       QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_9))});
  ActionZoomNormal = NewAction("ActionZoomNormal", "normal", "zoom-normal");
  ActionZoomNormal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  ActionZoomIn = NewAction("ActionZoomIn", "größer", "zoom-in");
  // The plus key of the main keyboard is "+" on German and "=" on US keyboards.
  ActionZoomIn->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
       QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))});
  // Zoom out has only keypad shortcuts, "/" and "-".
  ActionZoomOut = NewAction("ActionZoomOut", "kleiner", "zoom-out", "kleiner");
  ActionZoomOut->setShortcuts(
      {QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Slash)),
       QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))});
  // QActionGroup is exclusive by default: checking one zoom command unchecks the other two.
  FZoomGroup = new QActionGroup(this);
  for (QAction* a : {ActionZoomNormal, ActionZoomIn, ActionZoomOut}) {
    a->setCheckable(true);
    FZoomGroup->addAction(a);
  }
  ActionPointsBig = NewAction("ActionPointsBig", "große Punkte", "points-large");
  ActionPointsMiddle = NewAction("ActionPointsMiddle", "mittlere Punktgröße", "points-medium");
  ActionPointsSmall = NewAction("ActionPointsSmall", "kleine Punkte", "points-small");
  // The three point sizes are exclusive too. Their handlers set 4, 3 and 2.
  FPointSizeGroup = new QActionGroup(this);
  for (QAction* a : {ActionPointsBig, ActionPointsMiddle, ActionPointsSmall}) {
    a->setCheckable(true);
    FPointSizeGroup->addAction(a);
  }
  ActionPointsInImageMode = NewAction(
      "ActionPointsInImageMode", "Punkte auch im Bildauswahlmodus zeigen", "points-in-image-mode");
  ActionPointsInImageMode->setCheckable(true);
  ActionPointsInImageMode->setChecked(true);
  ActionGridColor = NewAction("ActionGridColor", "Gitternetzfarbe...", "grid-colour");

  ActionSettings =
      NewAction("ActionSettings", "Einstellungen ", "settings", "Morphing-Einstellungen");
  ActionSource1 = NewAction("ActionSource1", "Anfangsbild wählen...", "source-start");
  ActionSource2 = NewAction("ActionSource2", "Endbild wählen...", "source-end");
  ActionBackwards = NewAction("ActionBackwards", "Verwandlungsrichtung umkehren", "reverse");
  ActionModeImage = NewAction("ActionModeImage", "Modus: Bildausschnitt festlegen ", "mode-image");
  ActionModePoints = NewAction("ActionModePoints", "Modus: Punkte setzen", "mode-points");
  // The menu has its own points-mode action outside the mode group. Unlike ActionModePoints, it
  // does not also select the morph preview.
  MenuModePoints = NewAction("MenuModePoints", "Modus: Punkte setzen", "mode-points");
  ActionModeNet = NewAction("ActionModeNet", "Modus: Gitternetz", "mode-net");
  FModeGroup = new QActionGroup(this);
  for (QAction* a : {ActionModeImage, ActionModePoints, ActionModeNet}) {
    a->setCheckable(true);
    FModeGroup->addAction(a);
  }
  ActionVideo = NewAction("ActionVideo", "Video erzeugen", "video-create");
  ActionInfo = NewAction("ActionInfo", "Info", "about");

  ActionPanePicture = NewAction("ActionPanePicture", "Bild wählen...", "picture-open");
  ActionPaneEdit = NewAction("ActionPaneEdit", "Bild extern bearbeiten", "picture-edit");
  ActionPaneSaveRect = NewAction("ActionPaneSaveRect", "Bildausschnitt speichern...", "rect-save");
  ActionPaneSaveRectEdit = NewAction(
      "ActionPaneSaveRectEdit", "Bildausschnitt speichern und extern bearbeiten", "rect-save-edit");

  // Every command runs guarded: an error no command caught is shown and the program goes on.
  auto on = [this](QAction* a, std::function<void()> f) {
    // Each handler is copied into the connection and run through Guarded. An exception therefore
    // never leaves a Qt event handler.
    connect(a, &QAction::triggered, this, [f = std::move(f)] { Guarded(f); });
  };
  on(ActionFileOpen, [this] { FileOpen(); });
  on(ActionFileSave, [this] { FileSave(); });
  on(ActionFileSaveAs, [this] { SaveProjectAs(); });
  on(ActionExit, [this] { close(); });
  // The zoom handler is given the action that fired, so one ZoomCommand serves all four.
  on(ActionZoomAuto, [this] { ZoomCommand(ActionZoomAuto); });
  for (QAction* a : {ActionZoomNormal, ActionZoomIn, ActionZoomOut})
    on(a, [this, a] { ZoomCommand(a); });
  on(ActionPointsBig, [this] { SetPointSize(4); });
  on(ActionPointsMiddle, [this] { SetPointSize(3); });
  on(ActionPointsSmall, [this] { SetPointSize(2); });
  on(ActionPointsInImageMode, [this] { invalidateBoth(); });
  on(ActionGridColor, [this] { GridColorCommand(); });
  on(ActionBackwards, [this] {
    // The direction changes first. invalidateAll then redraws everything with it.
    FMorphing->Backwards();
    invalidateAll();
  });
  on(ActionModeImage, [this] { SetEditMode(mm_ImgSel); });
  // Choosing points mode from the tool bar also switches the preview to morphing.
  on(ActionModePoints, [this] {
    SetEditMode(mm_Points);
    SpeedButtonMorph->setChecked(true);
  });
  on(MenuModePoints, [this] { SetEditMode(mm_Points); });
  on(ActionModeNet, [this] { SetEditMode(mm_Net); });
  on(ActionInfo, [this] { ShowAboutDialog(this); });
}

void TForm1::CreateMenus() {
  MenuFile = menuBar()->addMenu(QStringLiteral("&Datei"));
  MenuFile->setObjectName(QStringLiteral("MenuFile"));
  MenuFile->addActions({ActionFileNew, ActionFileOpen, ActionFileSave, ActionFileSaveAs});
  MenuFile->addSeparator();
  MenuFile->addActions({ActionFrameSave, ActionTibo});
  MenuFile->addSeparator();
  MenuFile->addActions({ActionSeqNew, ActionSeqOpen, ActionSeqSave, ActionSeqSaveAs});
  MenuFile->addSeparator();
  MenuFile->addAction(ActionExit);
  // The recent files follow here; the list is read again whenever the menu opens.
  connect(MenuFile, &QMenu::aboutToShow, this, [this] { FFileHistory->Load(); });

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Ansicht"));
  view->addAction(ActionZoomAuto);
  view->addActions({ActionZoomNormal, ActionZoomIn, ActionZoomOut});
  view->addSeparator();
  view->addActions({ActionPointsBig, ActionPointsMiddle, ActionPointsSmall});
  view->addSeparator();
  view->addActions({ActionPointsInImageMode, ActionGridColor});

  QMenu* morph = menuBar()->addMenu(QStringLiteral("Morphing"));
  morph->addAction(ActionSettings);
  morph->addSeparator();
  morph->addActions({ActionSource1, ActionSource2, ActionBackwards});
  morph->addSeparator();
  morph->addActions({ActionModeImage, MenuModePoints, ActionModeNet});
  morph->addSeparator();
  morph->addAction(ActionVideo);

  QMenu* help = menuBar()->addMenu(QStringLiteral("?"));
  help->addAction(ActionInfo);

  // The pane menu is not in the menu bar; it has this window as parent and is shown from
  // elsewhere.
  PopupMenuPane = new QMenu(this);
  PopupMenuPane->setObjectName(QStringLiteral("PopupMenuPane"));
  PopupMenuPane->addActions(
      {ActionPanePicture, ActionPaneEdit, ActionPaneSaveRect, ActionPaneSaveRectEdit});
}

void TForm1::CreatePages() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  TabSheetMorph = new QWidget;
  TabSheetMorph->setObjectName(QStringLiteral("TabSheetMorph"));
  TabSheetMorphSeq = new QWidget;
  TabSheetMorphSeq->setObjectName(QStringLiteral("TabSheetMorphSeq"));
  PageControl1->addTab(TabSheetMorph, QStringLiteral("Morphing"));
  PageControl1->addTab(TabSheetMorphSeq, QStringLiteral("MultiMorph"));
  setCentralWidget(PageControl1);
  // The caption follows the tab: morphing file or sequence file.
  connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::UpdateCaption);

  auto* layout = new QVBoxLayout(TabSheetMorph);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The three panels are built before the layout takes them. PanelImages gets stretch 1 and thus
  // all the height the fixed top and bottom panels leave.
  CreateToolBar();
  CreatePanes();
  CreateBottomPanel();
  layout->addWidget(PanelTop);
  layout->addWidget(PanelImages, 1);
  layout->addWidget(PanelBottom);
  CreateSequencePage();
  // DescribeControls runs last, once every control of both pages exists.
  DescribeControls();
}

void TForm1::CreateToolBar() {
  PanelTop = new QWidget;
  PanelTop->setObjectName(QStringLiteral("PanelTop"));
  // The bar is 29 pixels high for 22-pixel icons plus the one-pixel margins above and below.
  PanelTop->setFixedHeight(29);
  auto* row = new QHBoxLayout(PanelTop);
  row->setContentsMargins(2, 1, 8, 1);  // the size label keeps 8 pixels from the right edge
  row->setSpacing(1);
  auto addButton = [&](QToolButton* b, const QString& name) {
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    // Reached by Tab like every control; Space and Enter stay the window's keys (see eventFilter).
    b->setFocusPolicy(Qt::TabFocus);
    row->addWidget(b);
    return b;
  };
  // With a default action, the button takes its icon, tooltip, enabled and checked state from the
  // action and follows its changes.
  auto actionButton = [&](QAction* a, const QString& name) {
    auto* b = addButton(new QToolButton, name);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);  // tool buttons show only their icons
    return b;
  };
  auto plainButton = [&](const QString& name, const QString& text, const QString& icon,
                         const QString& hint) {
    auto* b = addButton(new QToolButton, name);
    b->setText(text);
    b->setToolTip(hint);
    if (!icon.isEmpty()) b->setIcon(ResourceIcon(icon));
    return b;
  };
  actionButton(ActionFileSave, "SpeedButtonSave");
  actionButton(ActionSettings, "SpeedButtonSettings");
  actionButton(ActionModeImage, "SpeedButtonModeImage");
  actionButton(ActionModePoints, "SpeedButtonModePoints");
  actionButton(ActionModeNet, "SpeedButtonModeNet");

  Image1 = new QLabel;
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(ResourceIcon(QStringLiteral("help")).pixmap(22, 22));
  Image1->installEventFilter(this);  // the mode help shows while the mouse is over it
  row->addWidget(Image1);

  SpeedButtonConvert = plainButton("SpeedButtonConvert", "Convert", "convert", "Convert");
  // The Convert button exists but is never shown.
  SpeedButtonConvert->hide();
  SpeedButtonD = plainButton("SpeedButtonD", "D", "triangle-indexes",
                             "Indizes der Dreiecke zeigen (für Testzwecke)");
  SpeedButtonD->setCheckable(true);
  // D draws the triangle indexes on the target picture while it is down.
  connect(SpeedButtonD, &QToolButton::toggled, this, [this](bool down) {
    FDrawTriangleIndexes = down;
    RepaintTarget();
  });
  SpeedButtonLastAVI = plainButton("SpeedButtonLastAVI", "", "video-last",
                                   "Zuletzt erzeugtes oder verwendetes Video zeigen");

  SpeedButtonMorph = plainButton("SpeedButtonMorph", "M", "preview-morph",
                                 "Zwischenbild mittels Morphing erzeugen");
  SpeedButtonBlend = plainButton("SpeedButtonBlend", "B", "preview-blend",
                                 "Zwischenbild durch Überblenden erzeugen");
  // QButtonGroup is exclusive by default: exactly one of M and B is down once M has been checked
  // below.
  FPreviewTypeGroup = new QButtonGroup(this);
  for (QToolButton* b : {SpeedButtonMorph, SpeedButtonBlend}) {
    b->setCheckable(true);
    FPreviewTypeGroup->addButton(b);
    // clicked, not toggled: the repaint follows user clicks, not setChecked calls.
    connect(b, &QToolButton::clicked, this, &TForm1::RepaintTarget);
  }
  SpeedButtonMorph->setChecked(true);

  SpeedButtonGrid =
      plainButton("SpeedButtonGrid", "", "grid", "Netz auf dem Zielbild zeigen an/aus");
  SpeedButtonGrid->setCheckable(true);
  connect(SpeedButtonGrid, &QToolButton::clicked, this, &TForm1::RepaintTarget);
  SpeedButtonCompute =
      plainButton("SpeedButtonCompute", "", "preview-play", "Direktvorschau zeigen");
  connect(SpeedButtonCompute, &QToolButton::clicked, this, &TForm1::SpeedButtonComputeClick);
  SpeedButtonPause =
      plainButton("SpeedButtonPause", "", "preview-pause", "Direktvorschau anhalten");
  // Pause starts disabled.
  SpeedButtonPause->setEnabled(false);
  connect(SpeedButtonPause, &QToolButton::clicked, this, &TForm1::SpeedButtonPauseClick);
  actionButton(ActionVideo, "SpeedButtonVideo");

  // The stretch pushes the size label to the right edge.
  row->addStretch(1);
  LabelPictSize = new QLabel(QStringLiteral("Bildgröße:"));
  LabelPictSize->setObjectName(QStringLiteral("LabelPictSize"));
  LabelPictSize->setToolTip(
      QStringLiteral("klicken Sie hier, um die Abmessungen des Morphings zu ändern"));
  row->addWidget(LabelPictSize);
}

void TForm1::CreateBottomPanel() {
  PanelBottom = new QWidget;
  PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  PanelBottom->setFixedHeight(77);
  PanelBottom->installEventFilter(this);
  Memo1 = new QPlainTextEdit(PanelBottom);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFocusPolicy(Qt::TabFocus);  // read by screen readers; Tab leaves it again
  Memo1->setTabChangesFocus(true);
  // The bottom panel has no layout. The memo fills 0 to 300, and the slider starts at x 300 and is
  // 200 pixels wide.
  Memo1->setGeometry(0, 0, 300, 77);
  TrackBar1 = new QSlider(Qt::Horizontal, PanelBottom);
  TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
  // The slider runs from 0 to 100 with a tick every 2 and starts at 50, the middle.
  TrackBar1->setRange(0, 100);
  TrackBar1->setTickInterval(2);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setValue(50);
  TrackBar1->setGeometry(300, 4, 200, 40);
  connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
}

// --- start-up -------------------------------------------------------------------------------

void TForm1::FormCreate() {
  // -1 means no point is being dragged.
  FDraggingPointIndex = -1;
  FZoom = 1000;
  // Recent-file commands from the file menu run guarded like the actions.
  FFileMenu = std::make_unique<TQtFileMenu>(
      *MenuFile, [this](int32_t id) { Guarded([&] { HandleMenuCommand(id); }); });
  FFileHistory = std::make_unique<TFileHistory>(FFileMenu.get());
  FFileHistory->SetUserSettings(CurrentUserSettings());
  // Restores size, state and position stored under "TForm1".
  TQtFormWindow placement(*this, "TForm1");
  RestoreFormState(placement, CurrentUserSettings());
  // The top entry is read before OpenProject, because OpenProject puts its file on top of the
  // history. top is thus the entry from the last session.
  const std::string top = FFileHistory->GetMenuFileTop();
  const std::string current = ReadSettingString("File", "Current", "");
  // A file that cannot be opened is reported; the editor starts all the same.
  if (FileExists(current)) Guarded([&] { OpenProject(current); });
  // A sequence at the top of the history is opened as well, independent of the project.
  if (HasExtension(top, ".msq")) Guarded([&] { OpenSequence(top); });
  FLastAVIUsed = ReadSettingString("File", "LastAVI", "");
  // The stored point size, with the current size as default. A value other than 2, 3 or 4 leaves
  // all three actions unchecked.
  const int32_t size = ReadSettingInteger("Opt", "PointSize", qv::PointSize());
  qv::SetPointSize(size);
  ActionPointsSmall->setChecked(size == 2);
  ActionPointsMiddle->setChecked(size == 3);
  ActionPointsBig->setChecked(size == 4);
  // The D button, the sequence tab and the sequence commands are hidden. The sequence code stays
  // reachable only through recent .msq files.
  SpeedButtonD->hide();
  SetTabShown(*PageControl1, 1, false);
  for (QAction* a : {ActionSeqNew, ActionSeqOpen, ActionSeqSave, ActionSeqSaveAs})
    a->setVisible(false);
  // The mode comes from the morphing, which may have just been loaded above.
  SetEditMode(FMorphing->MorphMode());
}

void TForm1::FormActivate() {
  // Runs only once. Later showings do nothing.
  if (!FFirstActivation) return;
  FFirstActivation = false;
  // Without a file, a new morphing of the last typed size is made, so the window has a morphing
  // before any argument is looked at.
  if (FMorphing->FileName().empty()) {
    // The size the dialog proposes for a new morphing: the one typed last.
    const TSizeProposal size = ProposedNewMorphSize();
    FMorphing->NewProject("", size.Width, size.Height);
    FFormSettings->ActivateSettings(*FMorphing);
    if (AutoZoom()) SetAutoZoom(true);
  }
  // Only the first argument is used, only if it is an existing file, and only with ".qvp" or
  // ".msq". Anything else is ignored.
  if (!FArguments.isEmpty()) {
    const std::string arg = FromQ(FArguments.first());
    if (QFileInfo(ToQ(arg)).isFile()) {
      if (HasExtension(arg, ".qvp"))
        OpenProject(arg);
      else if (HasExtension(arg, ".msq"))
        OpenSequence(arg);
    }
  }
  // Still no file after the argument: the user is asked for the new morphing's settings.
  if (FMorphing->FileName().empty()) {
    // The settings dialog, modal; whatever the answer, the new morphing has the size the
    // dialog shows. The size label keeps "Bildgröße:" until a size is chosen or opened.
    FFormSettings->SetActivePage(TFormSettings::pgMorphing);
    FFormSettings->exec();
    FFormSettings->HistoryComboBoxWidthChange();
    FFormSettings->HistoryComboBoxHeightChange();
    NewMorphingAsSet();
    FFormSettings->ActivateSettings(*FMorphing);
  }
  // Checking then triggering: trigger() flips a checkable action back. Example: checked true is
  // set to false, then trigger makes it true and runs ZoomCommand with auto zoom on. The state
  // ends as it was and the zoom is applied.
  ActionZoomAuto->setChecked(!ActionZoomAuto->isChecked());
  ActionZoomAuto->trigger();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Once, after the first showing, whether or not the window gets the focus: desktops that
  // prevent focus stealing would otherwise keep a command-line project unopened.
  if (!FFirstActivation || FFirstActivationQueued) return;
  FFirstActivationQueued = true;
  // Queued, so FormActivate runs after showEvent returns and the window is up. Errors go through
  // Guarded.
  QMetaObject::invokeMethod(
      this, [this] { Guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

// --- documents ------------------------------------------------------------------------------

bool TForm1::OpenProject(const std::string& fileName) {
  if (!FMorphing->LoadFromFile(fileName)) return false;  // the morphing stays as it was
  FShownFrame = nullptr;  // that frame went with the previous morphing
  ShowTargetSize(FMorphing->Width(), FMorphing->Height());
  // FFormSettings is still null during FormCreate, since CreateCommandWindows follows it. Projects
  // opened there skip this step.
  if (FFormSettings) FFormSettings->ActivateSettings(*FMorphing);
  SetEditMode(FMorphing->MorphMode());
  // The file goes on top of the recent files.
  FFileHistory->MenuAppendFile(fileName, true);
  UpdateCaption();
  // A project without a stored zoom (or an unusable one) is shown at the fit zoom.
  const int32_t zoom = FMorphing->CurrentZoom();
  // Example: a stored zoom of 0 or 30 gives the fit zoom, 100 stays 100.
  SetZoom(zoom < 50 ? GetFitZoom() : zoom);
  return true;
}

void TForm1::UpdateCaption() {
  // Only the file name without its folder. An unnamed morphing shows just the prefix.
  if (PageControl1->currentWidget() == TabSheetMorph)
    setWindowTitle(QStringLiteral("Quorvel - Morphing: ") +
                   QFileInfo(ToQ(FMorphing->FileName())).fileName());
  else
    setWindowTitle(QStringLiteral("Quorvel - MorphSequence: ") +
                   QFileInfo(ToQ(FMultiMorph->FileName())).fileName());
}

void TForm1::ShowMorphPage() {
  PageControl1->setCurrentWidget(TabSheetMorph);
  UpdateCaption();
}

void TForm1::ShowTargetSize(int32_t w, int32_t h) {
  LabelPictSize->setText(QStringLiteral("Zielgröße: %1 x %2").arg(w).arg(h));
}

void TForm1::FileOpen() {
  // A cancelled save query leaves everything as it was.
  if (!QuerySaveMorphing()) return;
  FOpenDialog.Kind = TFileDialogKind::Open;
  FOpenDialog.Title = "Quorvel-Projekt öffnen";
  FOpenDialog.Filter = "Quorvel-Projekte *.qvp|*.qvp";
  FOpenDialog.InitialDir = DefaultProjectDir();
  if (!Dialogs().ExecuteFileDialog(FOpenDialog)) return;
  // The folder is remembered once the dialog is confirmed, even if loading then fails.
  StoreFileFolder("ProjDir", FOpenDialog.FileName);
  // The morph page is shown only when loading succeeded.
  if (OpenProject(FOpenDialog.FileName)) ShowMorphPage();
}

bool TForm1::QuerySaveMorphing() {
  // SaveProjectAs is the fallback for a modified morphing that has no file name yet.
  return FMorphing->SaveIfModified([this] { return SaveProjectAs(); });
}

bool TForm1::FileSave() {
  // An unnamed morphing goes through "Speichern unter".
  if (FMorphing->FileName().empty()) return SaveProjectAs();
  return FMorphing->SaveOrReport(FMorphing->FileName());
}

// --- closing --------------------------------------------------------------------------------

bool TForm1::FormCloseQuery() {
  // Placement and current file are written even if the user then refuses to close.
  FStopped = true;
  SaveFormState(TQtFormWindow(*this, "TForm1"), fp_StateAndSize | fp_Position,
                CurrentUserSettings());
  // FormCreate reopens this file at the next start.
  WriteSettingFileName("File", "Current", FMorphing->FileName());
  // Short-circuit: the sequence is asked about only if the morphing query agreed.
  return QuerySaveMorphing() && FMultiMorph->SaveIfModified([this] { return SaveSequenceAs(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  Guarded([&] { mayClose = FormCloseQuery(); });  // a failed save keeps the window open
  if (mayClose)
    event->accept();
  else
    event->ignore();
}

// --- dropped and recent files ---------------------------------------------------------------

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Any URL is accepted here. Non-local ones are dropped in dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  QStringList names;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  event->acceptProposedAction();
  OpenDroppedFiles(names);
}

void TForm1::OpenDroppedFiles(const QStringList& names) {
  QStringList files;
  for (const QString& name : names) {
    QFileInfo fi(name);
    // A link is replaced by its target. A link whose target is gone is dropped.
    if (!fi.isSymLink()) {
      files << name;
      continue;
    }
    const QString target = fi.symLinkTarget();  // a link counts as its target
    if (!target.isEmpty() && QFileInfo::exists(target)) files << target;
  }
  // Only the first file is opened, as a project, and the save query comes only when there is a
  // file.
  if (!files.isEmpty() && QuerySaveMorphing()) OpenProject(FromQ(files.first()));
  // The window comes to the front after a drop.
  activateWindow();
  raise();
}

bool TForm1::HandleMenuCommand(int id) {
  // Ids outside the recent-file range return false, so the caller can treat them as other
  // commands.
  if (id < TFileHistory::kFirstCommand || id > TFileHistory::kLastCommand) return false;
  const std::string fileName = FFileHistory->GetMenuFileHistory(id);
  // ".msq" files open as sequences after the sequence save query. All others open as projects
  // after the morphing save query.
  if (!HasExtension(fileName, ".msq")) {
    if (QuerySaveMorphing() && OpenProject(fileName)) ShowMorphPage();
  } else if (FMultiMorph->SaveIfModified([this] { return SaveSequenceAs(); })) {
    OpenSequence(fileName);
  }
  return true;
}

// --- idle -----------------------------------------------------------------------------------

void TForm1::ApplicationIdle() {
  // Save is enabled only while the morphing has unsaved changes. Checked on every idle turn.
  ActionFileSave->setEnabled(FMorphing->Modified());
  ShowStatus();
}

}  // namespace qv
