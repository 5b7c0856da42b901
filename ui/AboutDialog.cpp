// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutDialog.h"

#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ProgramVersion.h"

namespace qv {

namespace {

// Where the program's own pages live: its manual and its example project.
constexpr const char* kManualUrl = "https://quorvel.org/anleitung";
constexpr const char* kExamplesUrl = "https://quorvel.org/beispiele";

// The text is HTML-escaped, so characters such as & or < show literally; the URL is inserted as it
// is.
QLabel* Link(const QString& url, const QString& text, QWidget* parent) {
  auto* l =
      new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, text.toHtmlEscaped()), parent);
  l->setTextFormat(Qt::RichText);
  // Qt opens a clicked link in the system browser, so no handler is needed here.
  l->setOpenExternalLinks(true);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

QString ProgramVersionText() {
  // Converts the std::string as UTF-8.
  return QString::fromStdString(GetProgramVersion());
}

void ShowAboutDialog(QWidget* parent) {
  // The dialog lives on the stack and exec blocks until it closes; every widget below is its child
  // and is deleted with it.
  QDialog dlg(parent);
  dlg.setObjectName(QStringLiteral("AboutBox"));
  dlg.setWindowTitle(QStringLiteral("Info"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* icon = new QLabel(&dlg);
  icon->setPixmap(QPixmap(QStringLiteral(":/icons/128/quorvel.png")));
  icon->setAlignment(Qt::AlignCenter);
  layout->addWidget(icon);
  auto* name = new QLabel(QStringLiteral("Quorvel"), &dlg);
  QFont big = name->font();
  // Doubles the label's default point size.
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  name->setFont(big);
  name->setAlignment(Qt::AlignCenter);
  layout->addWidget(name);
  auto* version = new QLabel(QStringLiteral("Version ") + ProgramVersionText(), &dlg);
  version->setAlignment(Qt::AlignCenter);
  layout->addWidget(version);
  auto* year =
      new QLabel(QStringLiteral("© %1 Quorvel-Projekt").arg(QDate::currentDate().year()), &dlg);
  year->setAlignment(Qt::AlignCenter);
  layout->addWidget(year);
  auto* licence = new QLabel(QStringLiteral("Lizenz: GNU GPL v3 oder später"), &dlg);
  licence->setAlignment(Qt::AlignCenter);
  layout->addWidget(licence);
  layout->addWidget(Link(QString::fromLatin1(kManualUrl), QStringLiteral("Anleitung"), &dlg));
  layout->addWidget(Link(QString::fromLatin1(kExamplesUrl), QStringLiteral("Beispiele"), &dlg));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
  // Only accepted is connected, because the box has just an OK button.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  layout->addWidget(buttons);
  dlg.exec();
}

}  // namespace qv
