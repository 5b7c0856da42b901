// SPDX-License-Identifier: GPL-3.0-or-later
// A main window on a fresh settings store, with scripted dialogs, and the gestures the tests
// perform on its panes.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileLocations.h"
#include "FormOpt.h"
#include "Morph.h"
#include "MorphForm.h"
#include "PaintBox.h"
#include "ScriptedDialogs.h"
#include "UserSettings.h"

namespace qv {

inline std::string ExampleFile(const char* name) {
  return std::string(QUORVEL_SOURCE_DIR) + "/examples/" + name;
}

// The bytes of a file; empty when it cannot be read.
inline std::string ReadAll(const std::string& file) {
  QFile f(QString::fromStdString(file));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// A copy of the example project with its pictures in a folder of the test.
inline std::string CopyExample(const QTemporaryDir& dir, const char* name = "example.qvp") {
  for (const char* f : {"anfang.bmp", "ende.bmp"})
    QFile::copy(QString::fromStdString(ExampleFile(f)), dir.filePath(f));
  const QString project = dir.filePath(name);
  QFile::copy(QString::fromStdString(ExampleFile("example.qvp")), project);
  QFile(project).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return project.toStdString();
}

// The recent-file entries of the file menu, as shown.
inline std::vector<std::string> HistoryEntries(TForm1& f) {
  std::vector<std::string> out;
  for (QAction* a : f.MenuFile->actions())
    if (a->property("qvCommand").isValid())
      out.push_back(a->property("qvText").toString().toStdString());
  return out;
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeUserSettings();
    std::filesystem::remove_all(RoamingAppDataFolder() + "/Zunt");
    GetUserSettings();
  }
  void TearDown() override {
    FForm.reset();
    FreeUserSettings();
  }

  TForm1& Form(QStringList arguments = {}) {
    if (!FForm) FForm = std::make_unique<TForm1>(std::move(arguments));
    return *FForm;
  }
  // The window shown and through its first activation. A start without a project shows the
  // settings dialog modally; FAtStart answers it (cancels it unless a test says otherwise).
  TForm1& ShownForm(QStringList arguments = {}) {
    TForm1& f = Form(std::move(arguments));
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [this, &f] {
      TFormSettings& dialog = f.FormSettings();
      if (QApplication::activeModalWidget() != &dialog) return;
      ++FSettingsAtStart;
      if (FAtStart) FAtStart(dialog);
      if (dialog.isVisible()) dialog.reject();
    });
    answer.start();
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.FormActivate();  // when the queued first activation has not run yet
    QApplication::processEvents();
    return f;
  }

  // A w x h morphing of the two example pictures in the given mode, at zoom 1000.
  TMorphing& PicturesMorphing(TMorphEditMode mode, int32_t w = 400, int32_t h = 300) {
    TForm1& f = Form();
    TMorphing& m = f.Morphing();
    m.NewProject("", w, h);
    m.Source1().SetSourceImageName(ExampleFile("anfang.bmp"));
    m.Source2().SetSourceImageName(ExampleFile("ende.bmp"));
    f.SetAutoZoom(false);
    f.SetZoom(1000);
    f.SetEditMode(mode);
    return m;
  }

  // Mouse gestures on a pane, in pane pixels.
  static void Press(QWidget* w, QPoint p, Qt::KeyboardModifiers mods = {}) {
    QTest::mousePress(w, Qt::LeftButton, mods, p);
  }
  static void Release(QWidget* w, QPoint p, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseRelease(w, Qt::LeftButton, mods, p);
  }
  static void Click(QWidget* w, QPoint p, Qt::KeyboardModifiers mods = {}) {
    Press(w, p, mods);
    Release(w, p, mods);
  }
  // A move with the buttons and modifiers given (QTest's move carries no modifiers).
  static void Move(QWidget* w, QPoint p, Qt::MouseButtons buttons = Qt::NoButton,
                   Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, buttons,
                  mods);
    QApplication::sendEvent(w, &e);
  }
  // A real double click: press, release, the double-click press, release.
  static void DoubleClick(QWidget* w, QPoint p) {
    Click(w, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    Release(w, p);
  }

  TScriptedDialogs FDialogs;
  std::function<void(TFormSettings&)> FAtStart;  // answers the settings dialog of the start
  int FSettingsAtStart = 0;                      // times that dialog was shown modally
  QTemporaryDir FDir;
  std::unique_ptr<TForm1> FForm;
};

}  // namespace qv
