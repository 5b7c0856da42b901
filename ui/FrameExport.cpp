// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameExport.h"

#include "Dialogs.h"
#include "ExternalPrograms.h"
#include "FileFolders.h"
#include "FileUtil.h"
#include "Morph.h"
#include "PictureFile.h"

namespace qv {

void InitPictureSaveDialog(TFileDialog& dlg) {
  dlg.Kind = TFileDialogKind::PictureSave;
  dlg.Title = "Bild speichern unter";
  dlg.Filter =
      "Alle (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp|"
      "JPEG-Grafikdatei (*.jpg)|*.jpg|JPEG-Grafikdatei (*.jpeg)|*.jpeg";
  dlg.FilterIndex = 1;
  dlg.DefaultExt = ".bmp";
  dlg.OverwritePrompt = false;  // the commands ask themselves, or replace without a question
}

void SaveIntermediateFrame(TFileDialog& dlg, const TBitmap& frame) {
  dlg.Kind = TFileDialogKind::PictureSave;
  // Only Kind and the folder are set here; title, filter and extension stay as dlg already holds
  // them.
  dlg.InitialDir = ReadFileFolder("FrameDir");
  if (!Dialogs().ExecuteFileDialog(dlg)) return;
  const std::string file = dlg.FileName;
  // The dialog does not ask about overwriting itself when prepared by InitPictureSaveDialog, so
  // the question is asked here; No ends without saving or storing the folder.
  if (FileExists(file) && !Dialogs().Confirm(file + "\rexistiert bereits\r\r" +
                                             "Wollen Sie diese Datei überschreiben?"))
    return;
  // A failed save shows the format hint, yet the folder is still stored afterwards.
  if (!SaveFramePicture(file, frame))
    Dialogs().ShowError(file + "\r\rZwischenbilder können nur als BMP- oder JPEG-Datei "
                               "gespeichert werden (.bmp, .jpg, .jpeg).");
  StoreFileFolder("FrameDir", file);
}

std::string SaveImageSection(TFileDialog& dlg, TMorphSource* source) {
  dlg.Kind = TFileDialogKind::PictureSave;
  dlg.Title = "Bild(ausschnitt) speichern";
  dlg.DefaultExt = ".bmp";
  dlg.Filter = "*.bmp|*.bmp";
  dlg.FilterIndex = 1;
  dlg.InitialDir = ReadFileFolder("PictSaveDir");
  if (!Dialogs().ExecuteFileDialog(dlg)) return {};
  // The folder is stored even when there is no source and nothing is written; the empty result
  // then tells the caller no file exists.
  StoreFileFolder("PictSaveDir", dlg.FileName);
  if (!source) return {};
  source->SaveImageToFile(dlg.FileName);
  return dlg.FileName;
}

void SaveImageSectionAndEdit(TFileDialog& dlg, TMorphSource* source) {
  const std::string file = SaveImageSection(dlg, source);
  // Only a file that was actually chosen and saved is opened with its associated program.
  if (!file.empty()) ShellOpen(file);
}

void EditPictureExternally(const TMorphSource* source) {
  // Opens the source picture's own file, not a saved section; a null source does nothing.
  if (source) ShellOpen(source->SourceImageName());
}

}  // namespace qv
