// SPDX-License-Identifier: GPL-3.0-or-later
#include "HistoryComboBox.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

#include "UserSettings.h"

namespace qv {

namespace {

// The one pop-up menu that every box uses. The first constructed box creates it, and the
// destructor of the last box deletes it and sets it back to nullptr.
QMenu* gSharedMenu = nullptr;
// The number of living boxes. It is raised in the constructor and lowered in the destructor, and
// it decides when gSharedMenu is created and deleted.
int gBoxCount = 0;
// The box the shared menu was opened on last. A box's destructor clears it if it points there, so
// the menu's actions then do nothing.
THistoryComboBox* gPopupTarget = nullptr;

// Converts UTF-8 with an explicit length. Bytes after an embedded zero are therefore kept, not cut
// off.
QString ToQ(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The menu acts on the line edit of the box it was opened on.
template <typename F>
void OnTarget(F action) {
  if (gPopupTarget && gPopupTarget->lineEdit()) action(*gPopupTarget->lineEdit());
}

void CreateSharedMenu() {
  gSharedMenu = new QMenu();
  gSharedMenu->setObjectName("HistoryComboBoxPopupMenu");
  QObject::connect(gSharedMenu->addAction("Ausschneiden"), &QAction::triggered,
                   [] { OnTarget([](QLineEdit& e) { e.cut(); }); });
  QObject::connect(gSharedMenu->addAction("Kopieren"), &QAction::triggered,
                   [] { OnTarget([](QLineEdit& e) { e.copy(); }); });
  QObject::connect(gSharedMenu->addAction("Einfügen"), &QAction::triggered,
                   [] { OnTarget([](QLineEdit& e) { e.paste(); }); });
  // Acts only on a selection. With nothing selected, "Löschen" leaves the text alone.
  QObject::connect(gSharedMenu->addAction("Löschen"), &QAction::triggered, [] {
    OnTarget([](QLineEdit& e) {
      if (e.hasSelectedText()) e.del();
    });
  });
}

// The text, cursor and selection of a line edit, to be put back after the items changed.
struct TEditState {
  // selectionStart() is -1 when nothing is selected. Restore then only puts back the cursor.
  explicit TEditState(const QLineEdit& e)
      : Text(e.text()),
        Cursor(e.cursorPosition()),
        SelStart(e.selectionStart()),
        SelLength(int(e.selectedText().size())) {}
  void Restore(QLineEdit& e) const {
    e.setText(Text);
    // Example: in "abcdef", "cd" was selected from right to left, so SelStart 2, SelLength 2,
    // Cursor 2. setSelection(4, -2) selects the same letters and leaves the cursor at 2 again.
    if (SelStart >= 0 && SelLength > 0) {
      // The cursor stays at the end of the selection it was at.
      if (Cursor == SelStart)
        e.setSelection(SelStart + SelLength, -SelLength);
      else
        e.setSelection(SelStart, SelLength);
    } else {
      e.setCursorPosition(Cursor);
    }
  }
  QString Text;
  int Cursor, SelStart, SelLength;
};

}  // namespace

THistoryComboBox::THistoryComboBox(QWidget* parent, const std::string& histName)
    : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);  // the history decides what the list holds
  // Post-increment, so only the box that finds the count at zero creates the menu.
  if (gBoxCount++ == 0) CreateSharedMenu();
  // Key presses in the open drop-down list go to the list view, not to the box. This filter lets
  // Ctrl+Del reach DeleteSelectedItem there.
  view()->installEventFilter(this);
  FItems.SetHistName(histName);
  // A box without a name loads nothing here. focusInEvent loads later, once a name has been set.
  if (!histName.empty()) LoadItems();
}

THistoryComboBox::~THistoryComboBox() {
  if (gPopupTarget == this) gPopupTarget = nullptr;
  if (--gBoxCount == 0) {
    delete gSharedMenu;
    gSharedMenu = nullptr;
  }
}

QMenu* THistoryComboBox::SharedPopupMenu() {
  return gSharedMenu;
}

THistoryComboBox* THistoryComboBox::PopupTarget() {
  return gPopupTarget;
}

void THistoryComboBox::SetLeftMargin(int32_t value) {
  FLeftMargin = value;
  if (lineEdit()) lineEdit()->setTextMargins(value, 0, 0, 0);
}

std::string THistoryComboBox::Text() const {
  return lineEdit() ? lineEdit()->text().toStdString() : std::string();
}

void THistoryComboBox::SetText(const std::string& text) {
  const QSignalBlocker block(this);
  lineEdit()->setText(ToQ(text));
}

void THistoryComboBox::LoadItems() {
  // A maximum of zero turns the history off: nothing is loaded or stored.
  if (FItems.maxHistory() == 0) return;
  const bool any = FItems.LoadItems(CurrentUserSettings());
  ShowItems();
  // An empty stored list leaves the text as typed. Signals are blocked so that showing the newest
  // item does not run the handling for user input.
  if (any) {
    const QSignalBlocker block(this);
    setCurrentIndex(0);
    lineEdit()->setText(ToQ(FItems.HistoryStrings()[0]));
  }
}

void THistoryComboBox::SaveItems() {
  if (FItems.maxHistory() == 0) return;
  // FItems puts the present text on top and writes the list. ShowItems then rebuilds the drop-down
  // list from it.
  FItems.SaveItems(Text(), CurrentUserSettings());
  ShowItems();
}

void THistoryComboBox::ShowItems() {
  // clear() and addItem change the line edit's text and selection. The state is taken before and
  // put back afterwards.
  const TEditState state(*lineEdit());
  const QSignalBlocker block(this);
  clear();
  for (const std::string& item : FItems.HistoryStrings()) addItem(ToQ(item));
  // The current index is set only if the first item equals the text, so the box never marks an
  // item it does not show.
  if (count() > 0 && itemText(0) == state.Text) setCurrentIndex(0);
  state.Restore(*lineEdit());
}

void THistoryComboBox::DeleteSelectedItem() {
  // With the list open, the row highlighted in the list is removed. Otherwise the box's current
  // item is removed. -1 (no item) or a stale row ends here without change.
  const int row = view()->isVisible() ? view()->currentIndex().row() : currentIndex();
  TStringList& items = FItems.HistoryStrings();
  if (row < 0 || row >= int(items.size())) return;
  items.erase(items.begin() + row);
  // Marks the list as changed, so the next SaveItems stores the shortened list.
  FItems.SetChanged(true);
  ShowItems();
}

void THistoryComboBox::MatchItemCase() {
  // Example: the text "foo" and an item "Foo" give i >= 0 with different texts. The text becomes
  // "Foo" with cursor and selection unchanged.
  const int i = findText(lineEdit()->text(), Qt::MatchFixedString);  // ignores letter case
  if (i < 0 || itemText(i) == lineEdit()->text()) return;
  TEditState state(*lineEdit());
  state.Text = itemText(i);
  const QSignalBlocker block(this);
  state.Restore(*lineEdit());
}

void THistoryComboBox::focusInEvent(QFocusEvent* e) {
  // Loads once, on the first focus, for boxes whose name was set after construction.
  if (!FItems.ItemsLoaded() && !FItems.HistName().empty()) LoadItems();
  QComboBox::focusInEvent(e);
}

void THistoryComboBox::focusOutEvent(QFocusEvent* e) {
  // The own drop-down list taking the focus is no leaving of the box.
  if (e->reason() != Qt::PopupFocusReason) SaveItems();
  QComboBox::focusOutEvent(e);
}

void THistoryComboBox::keyPressEvent(QKeyEvent* e) {
  // Ctrl+A and Ctrl+Del are handled before the base class sees them and go no further.
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  if (ctrl && e->key() == Qt::Key_A) {
    lineEdit()->selectAll();
    e->accept();
    return;
  }
  if (ctrl && e->key() == Qt::Key_Delete) {
    DeleteSelectedItem();
    e->accept();
    return;
  }
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Shift+Enter is not saved, but it is still accepted below.
  if (enter && !(e->modifiers() & Qt::ShiftModifier)) SaveItems();
  QComboBox::keyPressEvent(e);
  // Runs after the base class has put the typed character into the text. Only keys that produce
  // text trigger the case match.
  if (!e->text().isEmpty() && !enter) MatchItemCase();
  if (enter) e->accept();  // no default button is pressed by it
}

void THistoryComboBox::paintEvent(QPaintEvent* e) {
  // The left margin is applied once more at the first paint. Later paints skip this.
  if (FFirstPaint) {
    FFirstPaint = false;
    SetLeftMargin(FLeftMargin);
  }
  QComboBox::paintEvent(e);
}

void THistoryComboBox::contextMenuEvent(QContextMenuEvent* e) {
  // The shared menu takes the place of the line edit's own context menu.
  ShowPopupMenu(e->pos());
  e->accept();
}

void THistoryComboBox::ShowPopupMenu(const QPoint& pos) {
  // The target is set before the menu opens, so its actions act on this box. popup() returns at
  // once.
  gPopupTarget = this;
  if (gSharedMenu) gSharedMenu->popup(mapToGlobal(pos));
}

bool THistoryComboBox::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps Ctrl+Del from the list view. Other keys go on to the base class.
  if (watched == view() && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if ((k->modifiers() & Qt::ControlModifier) && k->key() == Qt::Key_Delete) {
      DeleteSelectedItem();
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace qv
