// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's project commands beyond opening and saving: a new morphing, the settings
// dialog on the morphing, the target size and its aspect-ratio question, the choice of the two
// pictures, and the commands that hand the frame, a picture section or the project to the
// outside.
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "Dialogs.h"
#include "ExternalPrograms.h"
#include "FileFolders.h"
#include "FormOpt.h"
#include "FormPlay.h"
#include "FrameExport.h"
#include "Guarded.h"
#include "Morph.h"
#include "MorphForm.h"
#include "PaintBox.h"
#include "StorageAccess.h"

namespace qv {

namespace {

// Runs a command when the left mouse button is pressed on the watched widget.
class TClickFilter : public QObject {
 public:
  // The parent also owns the filter in the Qt object tree, so a filter installed with its widget
  // as parent is deleted along with that widget.
  TClickFilter(QObject* parent, std::function<void()> onClick)
      : QObject(parent), FOnClick(std::move(onClick)) {}

 protected:
  // Only a left press is taken, and it is consumed (true), so the watched widget never sees it;
  // any other event, including right or middle presses, goes on to the default handling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      Guarded(FOnClick);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> FOnClick;
};

constexpr const char* kPictureFilter =
    "Alle (*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|"
    "*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
    "Portable Network Graphics (*.png)|*.png|GIF-Bild (*.gif)|*.gif|"
    "JPEG-Grafikdatei (*.jpg)|*.jpg|JPEG-Grafikdatei (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "Symbole (*.ico)|*.ico|Erweiterte Metadateien (*.emf)|*.emf|Metadateien (*.wmf)|*.wmf|"
    "von Quorvel akzeptierte Bilder|*.gif;*.jpg;*.jpeg;*.bmp";

}  // namespace

// Needs the actions, tool buttons and LabelPictSize to exist already, since ConnectCommands wires
// them. The settings dialog's activation re-runs the pane layout. The player and the window share
// one open dialog, so both keep the same folder and filter between uses.
void TForm1::CreateCommandWindows() {
  FFormSettings = std::make_unique<TFormSettings>(this);
  connect(FFormSettings.get(), &TFormSettings::SettingsActivated, this,
          &TForm1::PanelImagesResize);
  FFormPlayer = std::make_unique<TFormPlayer>();
  FFormPlayer->SetOpenDialog(&FOpenDialog);
  InitPictureSaveDialog(FPictureSaveDialog);
  FPictureOpenDialog.Kind = TFileDialogKind::PictureOpen;
  ConnectCommands();
}

void TForm1::ConnectCommands() {
  // Each command runs through Guarded, as the pane and key handlers do. The lambdas capture this,
  // not the morphing, so FMorphing and FPopupSourceIndex are read when the command fires.
  auto on = [this](QAction* a, std::function<void()> f) {
    connect(a, &QAction::triggered, this, [f = std::move(f)] { Guarded(f); });
  };
  on(ActionFileNew, [this] { FileNew(); });
  on(ActionSettings, [this] { EditSettings(*FMorphing, TFormSettings::pgMorphing); });
  on(ActionSource1, [this] { SelectSourcePicture(1); });
  on(ActionSource2, [this] { SelectSourcePicture(2); });
  // The pane pop-up entries act on FPopupSourceIndex, which ConnectPane sets just before the menu
  // is shown.
  on(ActionPanePicture, [this] { SelectSourcePicture(FPopupSourceIndex); });
  on(ActionFrameSave, [this] { Zwischenbildspeichern1Click(); });
  on(ActionPaneSaveRect, [this] { SaveImageSection(); });
  on(ActionPaneSaveRectEdit, [this] {
    const std::string file = SaveImageSection();
    // An empty name means nothing was saved, so the editor is opened only for a section that was
    // actually written.
    if (!file.empty()) ShellOpen(file);
  });
  on(ActionPaneEdit, [this] { EditPictureExternally(&SourceOf(FPopupSourceIndex)); });
  on(ActionTibo, [this] { OpenProjectInTextEditor(); });
  on(ActionVideo, [this] { CreateMorphAVI(); });
  auto click = [this](QToolButton* b, void (TForm1::*f)()) {
    connect(b, &QToolButton::clicked, this, [this, f] { Guarded([&] { (this->*f)(); }); });
  };
  click(SpeedButtonLastAVI, &TForm1::SpeedButton2Click);
  click(SpeedButtonConvert, &TForm1::SpeedButtonConvertClick);
  // Clicking the size label opens the same settings page as the "Eigenschaften" command.
  LabelPictSize->installEventFilter(new TClickFilter(
      LabelPictSize, [this] { EditSettings(*FMorphing, TFormSettings::pgMorphing); }));
}

// --- new morphing, settings, size -------------------------------------------------------------

void TForm1::FileNew() {
  // Nothing changes unless the old morphing was saved or given up and the dialog was confirmed. A
  // cancel at either step keeps the current document as it is.
  if (!QuerySaveMorphing()) return;
  DefaultProjectDir();  // creates the default folder when it is missing
  // takeSize is false: the new morphing gets the dialog's size directly in NewMorphingAsSet, so
  // ChangeTargetSize and its aspect-ratio question are not applied to the morphing being replaced.
  if (!EditSettings(*FMorphing, TFormSettings::pgMorphing, false)) return;
  SetEditMode(mm_ImgSel);
  SpeedButtonBlend->setChecked(true);
  NewMorphingAsSet();
  ShowTargetSize(FMorphing->Width(), FMorphing->Height());
  UpdateCaption();
  SetAutoZoom(true);
  RepaintTarget();
  ShowMorphPage();
}

void TForm1::NewMorphingAsSet() {
  FMorphing->NewProject("", FFormSettings->MWidth(), FFormSettings->MHeight());
  FMorphing->SetShowCompressDialog(FFormSettings->CheckBoxCompress->isChecked());
  // Set last, after every setup call, so the fresh morphing starts out unmodified.
  FMorphing->SetModified(false);
}

bool TForm1::EditSettings(TMorph0& document, int pageIndex, bool takeSize) {
  FFormSettings->ActivateSettings(document);
  FFormSettings->SetActivePage(pageIndex);
  if (FFormSettings->exec() != QDialog::Accepted) return false;
  FFormSettings->ObtainSettings(document);
  // Settings for other kinds of TMorph0 stop here. Only a morphing gets the size change, the frame
  // and the repaint below.
  auto* morphing = dynamic_cast<TMorphing*>(&document);
  if (!morphing) return true;
  // The size is applied before MakeFramesInit, so the caches are built for the new size. The frame
  // is taken at the track bar's fraction; value 25 of maximum 100 renders the frame at 25/100.
  if (takeSize) ChangeTargetSize(FFormSettings->MWidth(), FFormSettings->MHeight());
  if (morphing->Paintable()) {
    // The size may have changed: the triangle caches are built anew before the frame.
    morphing->MakeFramesInit();
    RenderMorphFrame(*morphing, TrackBar1->value(), TrackBar1->maximum(), oe_both, true);
    morphing->MakeFramesClose();
  }
  invalidateAll();
  return true;
}

void TForm1::ChangeTargetSize(int32_t w, int32_t h) {
  const int64_t W = FMorphing->Width(), H = FMorphing->Height();
  // Cross products in 64 bits compare w:h with W:H without division or int32 overflow. A
  // difference up to the smallest side counts as the same ratio. From 800x600, 801x600 gives
  // d=|801*600-600*800|=600 and m=600, so there is no question. 800x800 gives d=160000 and m=600,
  // so the user is asked, but only when triangles exist.
  const int64_t m = std::min({int64_t(w), int64_t(h), H, W});
  const int64_t d = std::llabs(int64_t(w) * H - int64_t(h) * W);
  if (m < d && FMorphing->AngleCount() > 0 &&
      !Dialogs().AskYesNo("Das Seitenverhältnis soll geändert werden.\r"
                          "Dabei werden bereits gesetzte Punkte und Dreiecke\r"
                          "in unpassende Positionen verschoben.\r\r"
                          "Wollen Sie dennoch die Bildgröße des Morphings ändern?"))
    return;
  FMorphing->setTargetImageSize(w, h);
  ShowTargetSize(w, h);
}

void TForm1::SelectSourcePicture(int sourceIndex) {
  FPictureOpenDialog.Kind = TFileDialogKind::PictureOpen;
  FPictureOpenDialog.Filter = kPictureFilter;
  FPictureOpenDialog.FilterIndex = 10;
  FPictureOpenDialog.Title = "Bild auswählen";
  FPictureOpenDialog.InitialDir = ReadFileFolder("ImgDir");
  // A cancelled dialog leaves the source and the remembered folder unchanged.
  if (!Dialogs().ExecuteFileDialog(FPictureOpenDialog)) return;
  StoreFileFolder("ImgDir", FPictureOpenDialog.FileName);
  // SourceOf is resolved here, so the chosen picture goes to whatever source the pane shows now,
  // even after the direction was reversed.
  SourceOf(sourceIndex).SetSourceImageName(FPictureOpenDialog.FileName);
  invalidateAll();
}

// --- export and external editing --------------------------------------------------------------

void TForm1::Zwischenbildspeichern1Click() {
  // Before the first frame the target holds the end picture, as the buffers are made.
  if (FMorphing->Paintable()) FMorphing->AllocPixBuffers();
  // Saves whatever TargetBmp holds at this moment, which may be the last rendered frame.
  SaveIntermediateFrame(FPictureSaveDialog, FMorphing->TargetBmp());
}

std::string TForm1::SaveImageSection() {
  // Qualified with qv:: because the member of the same name would otherwise hide the free
  // function. The answer is the written file, or empty when nothing was saved.
  return qv::SaveImageSection(FPictureSaveDialog, &SourceOf(FPopupSourceIndex));
}

void TForm1::OpenProjectInTextEditor() {
  // The save questions come first, so the editor opens the file as it is on disk. An unnamed
  // morphing has no file, and the command then does nothing.
  if (!QuerySaveBoth() || FMorphing->FileName().empty()) return;
  if (!OpenInTextEditor(FMorphing->FileName()))
    Dialogs().ShowError("Es wurde kein Texteditor gefunden: Tibo ist nicht installiert, und der "
                        "Standardeditor für Textdateien fehlt oder braucht ein Terminal.");
}

}  // namespace qv
