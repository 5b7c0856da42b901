// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorMain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstring>
#include <iostream>

#include "CodecDialog.h"
#include "CompressorDialog.h"
#include "Dialogs.h"
#include "MorphForm.h"
#include "ProgramVersion.h"
#include "QtDialogs.h"
#include "UserSettings.h"

namespace qv {

namespace {

// The usage text for --help; it goes to standard output, so printing it needs neither a display
// nor a QApplication.
const char* const kEditorUsage =
    "Aufruf:\n"
    "  quorvel [DATEI]\n"
    "  quorvel --help | --version\n"
    "\n"
    "DATEI ist ein Quorvel-Projekt (.qvp) oder eine Morphingsequenz (.msq), die beim Start\n"
    "geöffnet wird. Ohne DATEI öffnet der Editor das zuletzt geöffnete Projekt wieder.\n"
    "Optionen von Qt (etwa -platform offscreen) werden an Qt weitergegeben.\n"
    "\n"
    "  --help, -h   zeigt diese Hilfe\n"
    "  --version    zeigt die Programmversion\n";

}  // namespace

int EditorInfoOption(int argc, char** argv) {
  // The scan starts after the program name, and the first info option found decides: "quorvel
  // --version --help" prints only the version.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kEditorUsage;
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "quorvel " << GetProgramVersion() << "\n";
      return 0;
    }
  }
  // -1 tells RunEditor to go on with the normal start; 0 is the exit code after printing.
  return -1;
}

std::string OpenEditorSettings() {
  try {
    // An empty answer means there is nothing to report, and ReportWhenShown then shows nothing.
    return GetUserSettings()->LoadProblem();
  } catch (const std::exception& e) {
    // Without its settings the editor works, it just remembers nothing.
    return std::string(e.what()) +
           "\rDie Einstellungen werden in dieser Sitzung weder gelesen noch gespeichert.";
  }
}

QTranslator* InstallQtTranslations() {
  auto* translator = new QTranslator(qApp);  // lives as long as the application
  // The translator's parent is qApp, so Qt deletes it with the application; if loading or
  // installing fails, it is deleted at once and nullptr is answered.
  if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qt"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

void ReportWhenShown(QWidget& window, const std::string& text) {
  if (text.empty()) return;
  // A zero-delay single shot runs on the event loop's first pass, after form.show(). The text is
  // captured by value because the lambda runs after this function has returned. With window as
  // context, the call is dropped if the window is destroyed first.
  QTimer::singleShot(0, &window, [text] { Dialogs().ShowInformation(text); });
}

int RunEditor(int argc, char** argv) {
  // Info options are answered before the settings are opened or Qt starts, so --help and --version
  // also work without a display.
  if (const int rc = EditorInfoOption(argc, argv); rc >= 0) return rc;
  const std::string settingsProblem = OpenEditorSettings();
  int rc = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("de.zunt.quorvel"));
    InstallQtTranslations();  // without them Qt's dialogs speak English
    TQtDialogs dialogs;
    // The previous dialogs are put back at the end of this scope, so Dialogs() never refers to the
    // destroyed TQtDialogs.
    IDialogs* previous = SetDialogs(&dialogs);
    TQtCompressorDialog codecs;  // the writer's codec choice as a window
    // Declared after codecs, so it is destroyed before the dialog it was given.
    TCompressorDialogScope codecScope(codecs);
    {
      TForm1 form(QApplication::arguments().mid(1));
      // Dialogs get the main window only while it exists; it is reset to nullptr before the form
      // is destroyed at the end of this block.
      dialogs.SetMainWindow(&form);
      form.show();
      ReportWhenShown(form, settingsProblem);
      rc = QApplication::exec();
      dialogs.SetMainWindow(nullptr);
    }
    SetDialogs(previous);
  }
  FreeUserSettings();
  return rc;
}

}  // namespace qv
