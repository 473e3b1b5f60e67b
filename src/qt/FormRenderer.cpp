// The form renderer.
#include "qt/FormRenderer.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "qt/GridModel.h"
#include "qt/QtHost.h"

namespace kw::qt {

namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QColor Colour(long c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// A dialog whose close box and Esc go to the form.
class FormDialog : public QDialog {
 public:
  explicit FormDialog(FormRenderer& r) : renderer_(r) {}
  void reject() override { renderer_.UserClose(); }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    renderer_.UserClose();
  }
  void resizeEvent(QResizeEvent* e) override {
    QDialog::resizeEvent(e);
    renderer_.UserResized();
  }

 private:
  FormRenderer& renderer_;
};

class MainFormWindow : public QMainWindow {
 public:
  explicit MainFormWindow(FormRenderer& r) : renderer_(r) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    renderer_.GetForm().CloseBox();
    e->accept();
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    renderer_.UserResized();
  }

 private:
  FormRenderer& renderer_;
};

// Passes a right click on a frame to the control.
class ClickFrame : public QGroupBox {
 public:
  ClickFrame(ui::Control& c, QWidget* parent) : QGroupBox(parent), control_(c) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (control_.MouseUp) control_.MouseUp(e->button() == Qt::RightButton ? 2 : 1);
    QGroupBox::mouseReleaseEvent(e);
  }

 private:
  ui::Control& control_;
};

// The grid's view. Tab and Shift+Tab leave the grid for the next or previous control (the cells
// are never edited, so there is nothing to tab between). Letters typed into the grid go to the
// grid's KeySearch handler, which finds the row through the bound table's index; the view's own
// search would read every row of the column until one matched.
class GridView : public QTableView {
 public:
  GridView(ui::Grid& g, QWidget* parent) : QTableView(parent), grid_(g) {
    setTabKeyNavigation(false);
  }

  void keyboardSearch(const QString& search) override {
    if (!grid_.KeySearch || search.isEmpty()) return;
    if (!sinceTyped_.isValid() || sinceTyped_.elapsed() > QApplication::keyboardInputInterval()) {
      typed_.clear();
    }
    sinceTyped_.start();
    typed_ += search;
    grid_.KeySearch(typed_.toStdString());
  }

 protected:
  // A cell whose text is cut short shows it whole as its tip.
  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(e);
      QModelIndex index = indexAt(help->pos());
      QString text = index.isValid() ? index.data().toString() : QString();
      if (!text.isEmpty() &&
          fontMetrics().horizontalAdvance(text) > columnWidth(index.column()) - 8) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
      } else {
        QToolTip::hideText();
      }
      return true;
    }
    return QTableView::viewportEvent(e);
  }

 private:
  ui::Grid& grid_;
  QString typed_;
  QElapsedTimer sinceTyped_;
};

// The splitter. Sizes given from code are kept until the splitter has its width (a hidden
// window has none yet), so that the first pane keeps the width asked for and the panes after it
// take the rest.
class PaneSplitter : public QSplitter {
 public:
  explicit PaneSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {}
  void Want(QList<int> sizes) {
    wanted_ = std::move(sizes);
    Apply();
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QSplitter::resizeEvent(e);
    Apply();
  }
  void showEvent(QShowEvent* e) override {
    QSplitter::showEvent(e);
    Apply();
  }

 private:
  void Apply() {
    if (wanted_.isEmpty() || !isVisible() || width() < 2 * handleWidth() + 40) return;
    QList<int> sizes = wanted_;
    int rest = width() - handleWidth() * static_cast<int>(sizes.size() - 1);
    for (int i = 0; i + 1 < sizes.size(); ++i) rest -= sizes[i];
    sizes.back() = std::max(rest, 20);
    setSizes(sizes);
    wanted_.clear();
  }

  QList<int> wanted_;
};

// The directory list. Enter on a folder opens it, as a double click does; Enter on the folder
// already open goes on to the dialog (its default button), so a second Enter chooses it.
class DirListView : public QListWidget {
 public:
  DirListView(ui::DirectoryList& d, QWidget* parent) : QListWidget(parent), dir_(d) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    QListWidgetItem* item = currentItem();
    if (enter && item && e->modifiers() == Qt::NoModifier) {
      std::string entry = item->data(Qt::UserRole).toString().toStdString();
      if (entry != dir_.Path()) {
        dir_.SetPath(entry);
        e->accept();
        return;
      }
    }
    QListWidget::keyPressEvent(e);
  }

 private:
  ui::DirectoryList& dir_;
};

// What the directory list shows for an entry: the folder's own name, indented by its depth
// below the root, as a directory tree shows it.
QString DirEntryText(const std::string& entry, const std::string& path) {
  QString full = Q(entry);
  QString name = full == "/" ? full : QFileInfo(full).fileName();
  int depth = full == "/" ? 0 : static_cast<int>(full.count('/'));
  QString text = QString(2 * depth, ' ') + name;
  return entry == path ? text + "  [open]" : text;
}

// A frame whose caption sits on its top border, inside the frame's own rectangle.
constexpr const char* kFrameStyle =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.6em; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px;"
    " padding: 0px 2px; }";

}  // namespace

FormRenderer::FormRenderer(QtHost& host, ui::Form& form) : host_(host), form_(form) {
  Build();
  form_.SetObserver(this);
  // A control that asked for the focus before the window was made (while the form loaded).
  if (ui::Control* active = form_.ActiveControl()) FocusRequested(*active);
}

FormRenderer::~FormRenderer() {
  form_.SetObserver(nullptr);
  delete window_;
}

int FormRenderer::Px(int twips) {
  static const double dpi = [] {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInch() : 96.0;
  }();
  return static_cast<int>(twips * dpi / 1440.0 + 0.5);
}

void FormRenderer::Build() {
  bool isMain = !form_.Menus().empty();
  if (isMain) {
    auto* w = new MainFormWindow(*this);
    client_ = new QWidget(w);
    w->setCentralWidget(client_);
    window_ = w;
  } else {
    auto* d = new FormDialog(*this);
    d->setModal(true);
    client_ = d;
    window_ = d;
    if (form_.FixedDialog) d->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (!form_.ControlBox) d->setWindowFlag(Qt::WindowCloseButtonHint, false);
  }
  window_->setWindowTitle(Q(form_.Caption()));
  client_->setMinimumSize(Px(form_.ClientWidth()), Px(form_.ClientHeight()));
  if (form_.BackColor != ui::kDefaultColour) {
    QPalette p = client_->palette();
    p.setColor(QPalette::Window, Colour(form_.BackColor));
    client_->setAutoFillBackground(true);
    client_->setPalette(p);
  }
  // Containers first, so that their children find them (a splitter before the frames in it).
  for (ui::Control* c : form_.Controls()) {
    if (c->Kind() == ui::ControlKind::Splitter) widgets_[c] = Make(*c, ParentFor(*c));
  }
  for (ui::Control* c : form_.Controls()) {
    if (c->Kind() == ui::ControlKind::Frame || c->Kind() == ui::ControlKind::TabControl) {
      widgets_[c] = Make(*c, ParentFor(*c));
    }
  }
  for (ui::Control* c : form_.Controls()) {
    if (c->Kind() == ui::ControlKind::MenuItem || widgets_.count(c)) continue;
    if (QWidget* w = Make(*c, ParentFor(*c))) widgets_[c] = w;
  }
  LayOutPanes();
  if (isMain) BuildMenus();
  SetTabOrder();
  for (auto& [c, w] : widgets_) Sync(*c);
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window_);
  QObject::connect(f1, &QShortcut::activated, [this] { HelpKey(); });
  AddKeyboardShortcuts();
  if (isMain) {
    window_->resize(Px(form_.ShownWidth()), Px(form_.ShownHeight()) + 40);
  } else if (form_.GrowControl) {
    // The designed size is the least; the grow control takes what the window gains.
    window_->setMinimumSize(Px(form_.ClientWidth()), Px(form_.ClientHeight()));
    window_->resize(Px(form_.ShownWidth()), Px(form_.ShownHeight()));
  } else {
    window_->setFixedSize(Px(form_.ClientWidth()), Px(form_.ClientHeight()));
  }
  appliedWidth_ = form_.ShownWidth();
  appliedHeight_ = form_.ShownHeight();
  built_ = true;
}

void FormRenderer::LayOutPanes() {
  for (ui::Control* c : form_.Controls()) {
    if (c->Kind() != ui::ControlKind::Splitter || c->Container()) continue;
    auto* split = static_cast<QSplitter*>(widgets_[c]);
    // The splitter fills the client area; its panes are the controls it contains, in order.
    auto* layout = new QVBoxLayout(client_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    for (ui::Control* pane : form_.Controls()) {
      if (pane->Container() != c || !widgets_.count(pane)) continue;
      QWidget* w = widgets_[pane];
      split->addWidget(w);
      if (pane->Kind() != ui::ControlKind::Frame) continue;
      // A frame in a splitter stacks its controls top to bottom; the last takes the height left.
      auto* stack = new QVBoxLayout(w);
      stack->setContentsMargins(0, 0, 0, 0);
      stack->setSpacing(2);
      ui::Control* last = nullptr;
      for (ui::Control* inner : form_.Controls()) {
        if (inner->Container() == pane && widgets_.count(inner)) last = inner;
      }
      for (ui::Control* inner : form_.Controls()) {
        if (inner->Container() != pane || !widgets_.count(inner)) continue;
        stack->addWidget(widgets_[inner], inner == last ? 1 : 0);
      }
    }
    for (int i = 0; i < split->count(); ++i) split->setStretchFactor(i, i == 0 ? 0 : 1);
  }
}

void FormRenderer::UserResized() {
  if (!built_ || syncing_) return;
  QWidget* area = client_;
  int width = Twips(area->width());
  int height = Twips(area->height());
  if (form_.GrowControl) Grow(width, height);
  if (!window_->isVisible()) return;
  appliedWidth_ = width;
  appliedHeight_ = height;
  form_.UserResized(width, height);
}

int FormRenderer::Twips(int px) {
  static const double dpi = [] {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInch() : 96.0;
  }();
  return static_cast<int>(px * 1440.0 / dpi + 0.5);
}

void FormRenderer::Grow(int width, int height) {
  // What the window gained beyond its designed size goes to the grow control; the controls to
  // its right and below it move along.
  ui::Control& grow = *form_.GrowControl;
  const int dx = std::max(0, width - form_.ClientWidth());
  const int dy = std::max(0, height - form_.ClientHeight());
  const ui::Rect& g = grow.Geometry();
  for (ui::Control* c : form_.Controls()) {
    if (c->Container() || !widgets_.count(c) || c->Kind() == ui::ControlKind::StatusBar) continue;
    ui::Rect r = c->Geometry();
    if (c == &grow) {
      r.width += dx;
      r.height += dy;
    } else {
      if (r.left >= g.left + g.width) r.left += dx;
      if (r.top >= g.top + g.height) r.top += dy;
    }
    widgets_[c]->setGeometry(Px(r.left), Px(r.top), Px(r.width), Px(r.height));
  }
}

void FormRenderer::AddKeyboardShortcuts() {
  // Esc presses the form's Cancel button, whichever button that is when the key is pressed (a
  // window may hand the part on, as the tree's build does to its Close once done). A dialog
  // without one leaves Esc to the dialog, which treats it as its close box.
  bool hasCancel = false;
  for (ui::Control* c : form_.Controls()) {
    if (c->Kind() == ui::ControlKind::Button && static_cast<ui::Button*>(c)->IsCancel()) {
      hasCancel = true;
    }
  }
  if (hasCancel) {
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window_);
    QObject::connect(esc, &QShortcut::activated, [this] {
      for (ui::Control* c : form_.Controls()) {
        if (c->Kind() != ui::ControlKind::Button) continue;
        auto* b = static_cast<ui::Button*>(c);
        if (b->IsCancel() && b->Enabled() && b->Visible()) {
          b->Press();
          return;
        }
      }
    });
  }
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the window's tab control wherever the focus
  // is (a QTabWidget does so itself only while the focus is inside it).
  for (ui::Control* c : form_.Controls()) {
    if (c->Kind() != ui::ControlKind::TabControl) continue;
    auto* tabs = static_cast<ui::TabControl*>(c);
    auto turn = [tabs](int by) {
      const int count = static_cast<int>(tabs->Tabs().size());
      if (count == 0 || !tabs->Enabled()) return;
      tabs->SetTab(((tabs->Tab() + by) % count + count) % count);
    };
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), window_);
    QObject::connect(next, &QShortcut::activated, [turn] { turn(1); });
    for (QKeySequence back : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}) {
      auto* previous = new QShortcut(back, window_);
      QObject::connect(previous, &QShortcut::activated, [turn] { turn(-1); });
    }
    break;  // one tab control per window takes the keys
  }
}

void FormRenderer::SetTabOrder() {
  // Tab goes through the controls in the order the form declares them, with the controls of a
  // frame or a tab where the frame or tab stands (the buttons below a tab control come after
  // the controls on its tabs).
  std::vector<QWidget*> order;
  std::function<void(ui::Control*)> add = [&](ui::Control* container) {
    for (ui::Control* c : form_.Controls()) {
      if (c->Container() != container) continue;
      switch (c->Kind()) {
        case ui::ControlKind::Frame:
        case ui::ControlKind::TabControl:
        case ui::ControlKind::Splitter:
          add(c);
          break;
        case ui::ControlKind::RecordView:
        case ui::ControlKind::TextBox:
        case ui::ControlKind::Button:
        case ui::ControlKind::CheckBox:
        case ui::ControlKind::OptionButton:
        case ui::ControlKind::ComboBox:
        case ui::ControlKind::ListBox:
        case ui::ControlKind::Grid:
        case ui::ControlKind::DriveList:
        case ui::ControlKind::DirectoryList:
          if (QWidget* w = widgets_.count(c) ? widgets_[c] : nullptr) order.push_back(w);
          break;
        default:
          break;
      }
    }
  };
  add(nullptr);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget* FormRenderer::ParentFor(ui::Control& control) {
  ui::Control* container = control.Container();
  if (!container) return client_;
  QWidget* w = widgets_.count(container) ? widgets_[container] : nullptr;
  if (!w) return client_;
  if (container->Kind() == ui::ControlKind::TabControl) {
    auto* tabs = static_cast<QTabWidget*>(w);
    QWidget* page = tabs->widget(std::max(0, control.TabPage()));
    return page ? page : client_;
  }
  return w;
}

QWidget* FormRenderer::Make(ui::Control& c, QWidget* parent) {
  QWidget* w = nullptr;
  switch (c.Kind()) {
    case ui::ControlKind::Label: {
      auto* l = new QLabel(parent);
      // Only a label designed taller than one line wraps; a one-line label that wrapped would
      // show its first line and hide the rest.
      l->setWordWrap(c.Geometry().height >= 400);
      l->setAlignment(static_cast<ui::Label&>(c).Alignment == 1   ? Qt::AlignRight | Qt::AlignTop
                      : static_cast<ui::Label&>(c).Alignment == 2 ? Qt::AlignHCenter | Qt::AlignTop
                                                                  : Qt::AlignLeft | Qt::AlignTop);
      w = l;
      break;
    }
    case ui::ControlKind::TextBox: {
      auto& t = static_cast<ui::TextBox&>(c);
      if (t.MultiLine()) {
        auto* e = new QPlainTextEdit(parent);
        QObject::connect(e, &QPlainTextEdit::textChanged, [this, &t, e] {
          if (!syncing_) t.SetText(e->toPlainText().toStdString());
        });
        w = e;
      } else {
        auto* e = new QLineEdit(parent);
        QObject::connect(e, &QLineEdit::textEdited, [this, &t](const QString& s) {
          if (!syncing_) t.SetText(s.toStdString());
        });
        w = e;
      }
      break;
    }
    case ui::ControlKind::Button: {
      auto& b = static_cast<ui::Button&>(c);
      auto* p = new QPushButton(parent);
      p->setDefault(b.IsDefault());
      p->setAutoDefault(false);
      QObject::connect(p, &QPushButton::clicked, [&b] { b.Press(); });
      w = p;
      break;
    }
    case ui::ControlKind::CheckBox: {
      auto& k = static_cast<ui::CheckBox&>(c);
      auto* b = new QCheckBox(parent);
      QObject::connect(b, &QCheckBox::clicked, [this, &k](bool on) {
        if (!syncing_) k.SetValue(on ? 1 : 0);
      });
      w = b;
      break;
    }
    case ui::ControlKind::OptionButton: {
      auto& o = static_cast<ui::OptionButton&>(c);
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);
      QObject::connect(b, &QRadioButton::clicked, [this, &o](bool) {
        if (syncing_) return;
        o.SetValue(true);
        Sync(o);  // a second click on the chosen button must leave it chosen
      });
      w = b;
      break;
    }
    case ui::ControlKind::ComboBox: {
      auto& l = static_cast<ui::ComboBox&>(c);
      auto* b = new QComboBox(parent);
      b->setEditable(l.Style() != 2);
      QObject::connect(b, QOverload<int>::of(&QComboBox::activated), [this, &l](int i) {
        if (!syncing_) l.SetListIndex(i);
      });
      if (b->isEditable()) {
        QObject::connect(b, &QComboBox::editTextChanged, [this, &l](const QString& s) {
          if (!syncing_ && s.toStdString() != l.Text()) l.SetText(s.toStdString());
        });
      }
      w = b;
      break;
    }
    case ui::ControlKind::ListBox: {
      auto& l = static_cast<ui::ListBox&>(c);
      auto* b = new QListWidget(parent);
      QObject::connect(b, &QListWidget::currentRowChanged, [this, &l](int i) {
        if (!syncing_) l.SetListIndex(i);
      });
      QObject::connect(b, &QListWidget::itemDoubleClicked,
                       [&l](QListWidgetItem*) { ui::Control::Fire(l.DblClick); });
      w = b;
      break;
    }
    case ui::ControlKind::Frame: {
      auto* f = new ClickFrame(c, parent);
      bool pane = c.Container() && c.Container()->Kind() == ui::ControlKind::Splitter;
      f->setStyleSheet(pane ? "QGroupBox { border: none; margin: 0px; padding: 0px; }"
                            : kFrameStyle);
      w = f;
      break;
    }
    case ui::ControlKind::TabControl: {
      auto& t = static_cast<ui::TabControl&>(c);
      auto* tabs = new QTabWidget(parent);
      for (const auto& caption : t.Tabs()) tabs->addTab(new QWidget(tabs), Q(caption));
      QObject::connect(tabs, &QTabWidget::currentChanged, [this, &t](int i) {
        if (!syncing_) t.SetTab(i);
      });
      w = tabs;
      break;
    }
    case ui::ControlKind::ProgressBar:
      w = new QProgressBar(parent);
      break;
    case ui::ControlKind::StatusBar: {
      // The text is a permanent widget of the bar: the tips of the menu items, shown in the
      // bar as the pointer passes over them, then never replace it.
      if (auto* mw = qobject_cast<QMainWindow*>(window_)) {
        auto* text = new QLabel(mw->statusBar());
        text->setObjectName(Q(c.Name()));
        text->setIndent(4);
        mw->statusBar()->addPermanentWidget(text, 1);
        w = text;
      }
      break;
    }
    case ui::ControlKind::Grid: {
      auto& g = static_cast<ui::Grid&>(c);
      auto* view = new GridView(g, parent);
      // Rows of one fixed height, set before the rows arrive: the view then keeps no size per
      // row, so a million rows cost no more to lay out than a screenful.
      view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      view->verticalHeader()->setDefaultSectionSize(Px(240));
      view->verticalHeader()->hide();
      auto* model = new GridModel(g, view);
      view->setModel(model);
      view->setSelectionBehavior(QAbstractItemView::SelectRows);
      view->setSelectionMode(QAbstractItemView::SingleSelection);
      for (std::size_t i = 0; i < g.Columns.size(); ++i) {
        view->setColumnWidth(static_cast<int>(i), Px(g.Columns[i].width));
      }
      QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged,
                       [this, &g, model](const QModelIndex& now, const QModelIndex&) {
                         if (syncing_ || !now.isValid() || model->Syncing()) return;
                         if (g.Source()) g.Source()->MoveToRow(now.row());
                         ui::Control::Fire(g.RowColChange);
                       });
      QObject::connect(view, &QTableView::doubleClicked,
                       [&g](const QModelIndex&) { ui::Control::Fire(g.DblClick); });
      w = view;
      break;
    }
    case ui::ControlKind::DriveList: {
      auto& d = static_cast<ui::DriveList&>(c);
      auto* b = new QComboBox(parent);
      QObject::connect(b, QOverload<int>::of(&QComboBox::activated), [this, &d](int i) {
        if (!syncing_ && i >= 0 && i < static_cast<int>(d.Drives().size()))
          d.SetDrive(d.Drives()[static_cast<std::size_t>(i)]);
      });
      w = b;
      break;
    }
    case ui::ControlKind::DirectoryList: {
      auto& d = static_cast<ui::DirectoryList&>(c);
      auto* b = new DirListView(d, parent);
      QObject::connect(b, &QListWidget::currentRowChanged, [this, &d](int i) {
        if (!syncing_) d.SetListIndex(i);
      });
      QObject::connect(b, &QListWidget::itemDoubleClicked, [this, &d](QListWidgetItem* item) {
        if (!syncing_) d.SetPath(item->data(Qt::UserRole).toString().toStdString());
      });
      w = b;
      break;
    }
    case ui::ControlKind::Picture: {
      auto* f = new QFrame(parent);
      f->setFrameShape(QFrame::Box);
      f->setAutoFillBackground(true);
      w = f;
      break;
    }
    case ui::ControlKind::Line: {
      auto* f = new QFrame(parent);
      f->setFrameShape(QFrame::HLine);
      w = f;
      break;
    }
    case ui::ControlKind::Splitter: {
      auto& sp = static_cast<ui::Splitter&>(c);
      auto* split = new PaneSplitter(parent);
      split->setChildrenCollapsible(false);
      QObject::connect(split, &QSplitter::splitterMoved, [this, &sp, split](int, int) {
        if (syncing_) return;
        std::vector<int> sizes;
        for (int size : split->sizes()) sizes.push_back(Twips(size));
        sp.UserMoved(std::move(sizes));
      });
      w = split;
      break;
    }
    case ui::ControlKind::RecordView: {
      auto& rv = static_cast<ui::RecordView&>(c);
      auto* view = new QTextBrowser(parent);
      view->setOpenLinks(false);
      view->setOpenExternalLinks(false);
      QObject::connect(view, &QTextBrowser::anchorClicked,
                       [&rv](const QUrl& url) { rv.ClickLink(url.toString().toStdString()); });
      w = view;
      break;
    }
    case ui::ControlKind::MenuItem:
      break;
  }
  if (w && c.Kind() != ui::ControlKind::StatusBar) {
    const ui::Rect& r = c.Geometry();
    int top = r.top;
    if (c.Container() && c.Container()->Kind() == ui::ControlKind::TabControl) top -= 360;
    if (c.Container() && c.Container()->Kind() == ui::ControlKind::Frame) top = std::max(0, top);
    w->setGeometry(Px(r.left), Px(std::max(0, top)), Px(r.width), Px(r.height));
  }
  if (w && c.Kind() != ui::ControlKind::StatusBar) {
    w->setObjectName(Q(c.Name()));
  }
  return w;
}

void FormRenderer::BuildMenus() {
  auto* mw = static_cast<QMainWindow*>(window_);
  for (ui::MenuItem* top : form_.Menus()) {
    QMenu* menu = mw->menuBar()->addMenu(Q(top->Caption()));
    actions_[top] = menu->menuAction();
    for (ui::MenuItem* item : top->Items()) {
      if (item->IsSeparator()) {
        actions_[item] = menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(Q(item->Caption()));
      if (!item->Shortcut().empty()) a->setShortcut(QKeySequence(Q(item->Shortcut())));
      QObject::connect(a, &QAction::triggered, [item] {
        if (item->Enabled()) ui::Control::Fire(item->Click);
      });
      actions_[item] = a;
    }
  }
  for (auto& [c, a] : actions_) Sync(*c);
}

QMenu* FormRenderer::PopupFor(ui::MenuItem& menu) {
  auto* m = new QMenu(window_);
  for (ui::MenuItem* item : menu.Items()) {
    if (item->IsSeparator()) {
      m->addSeparator();
      continue;
    }
    QAction* a = m->addAction(Q(item->Caption()));
    a->setEnabled(item->Enabled());
    a->setVisible(item->Visible());
    QObject::connect(a, &QAction::triggered, [item] { ui::Control::Fire(item->Click); });
  }
  return m;
}

void FormRenderer::Sync(ui::Control& c) {
  if (c.Kind() == ui::ControlKind::MenuItem) {
    auto it = actions_.find(&c);
    if (it == actions_.end()) return;
    // A separator's caption "-" marks it as one; it is no text to show.
    if (!static_cast<ui::MenuItem&>(c).IsSeparator()) it->second->setText(Q(c.Caption()));
    it->second->setEnabled(c.Enabled());
    it->second->setVisible(c.Visible());
    return;
  }
  auto it = widgets_.find(&c);
  if (it == widgets_.end() || !it->second) return;
  QWidget* w = it->second;
  syncing_ = true;
  if (c.Kind() != ui::ControlKind::StatusBar) {
    w->setEnabled(c.Enabled());
    w->setVisible(c.Visible());
    w->setToolTip(Q(c.ToolTip()));
    QFont font = w->font();
    if (c.FontSize() > 0) font.setPointSize(c.FontSize());
    font.setBold(c.FontBold());
    font.setUnderline(c.FontUnderline());
    w->setFont(font);
    if (c.BackColor() != ui::kDefaultColour || c.ForeColor() != ui::kDefaultColour) {
      QPalette p = w->palette();
      if (c.BackColor() != ui::kDefaultColour) {
        p.setColor(QPalette::Window, Colour(c.BackColor()));
        p.setColor(QPalette::Base, Colour(c.BackColor()));
        w->setAutoFillBackground(true);
      }
      if (c.ForeColor() != ui::kDefaultColour) {
        p.setColor(QPalette::WindowText, Colour(c.ForeColor()));
        p.setColor(QPalette::Text, Colour(c.ForeColor()));
      }
      w->setPalette(p);
    }
  }
  switch (c.Kind()) {
    case ui::ControlKind::Label:
      static_cast<QLabel*>(w)->setText(Q(c.Caption()));
      break;
    case ui::ControlKind::TextBox: {
      auto& t = static_cast<ui::TextBox&>(c);
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text() != Q(t.Text())) {
          e->setText(Q(t.Text()));
          // A value put into the box shows from its first character (a long value would
          // otherwise show its end, where setText leaves the cursor).
          e->setCursorPosition(0);
        }
        e->setReadOnly(t.Locked());
        // A value too long for its box is shown whole as the box's tip.
        if (t.ToolTip().empty()) {
          bool cut = e->fontMetrics().horizontalAdvance(e->text()) > e->width() - 12;
          e->setToolTip(cut ? e->text() : QString());
        }
        // A selection keeps the cursor at its start, so the box still shows the beginning.
        if (t.SelLength() > 0) e->setSelection(t.SelStart() + t.SelLength(), -t.SelLength());
      } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        if (p->toPlainText() != Q(t.Text())) {
          p->setPlainText(Q(t.Text()));
          p->moveCursor(QTextCursor::Start);
        }
        p->setReadOnly(t.Locked());
      }
      break;
    }
    case ui::ControlKind::Button:
      static_cast<QPushButton*>(w)->setText(Q(c.Caption()));
      break;
    case ui::ControlKind::CheckBox: {
      auto* b = static_cast<QCheckBox*>(w);
      b->setText(Q(c.Caption()));
      b->setChecked(static_cast<ui::CheckBox&>(c).Value() != 0);
      break;
    }
    case ui::ControlKind::OptionButton: {
      auto* b = static_cast<QRadioButton*>(w);
      b->setText(Q(c.Caption()));
      b->setChecked(static_cast<ui::OptionButton&>(c).Value());
      break;
    }
    case ui::ControlKind::ComboBox: {
      auto& l = static_cast<ui::ComboBox&>(c);
      auto* b = static_cast<QComboBox*>(w);
      b->clear();
      for (const auto& item : l.Items()) b->addItem(Q(item));
      b->setCurrentIndex(l.ListIndex());
      if (b->isEditable()) b->setEditText(Q(l.Text()));
      break;
    }
    case ui::ControlKind::ListBox: {
      auto& l = static_cast<ui::ListBox&>(c);
      auto* b = static_cast<QListWidget*>(w);
      b->clear();
      for (const auto& item : l.Items()) b->addItem(Q(item));
      b->setCurrentRow(l.ListIndex());
      break;
    }
    case ui::ControlKind::Frame:
      static_cast<QGroupBox*>(w)->setTitle(Q(c.Caption()));
      break;
    case ui::ControlKind::TabControl:
      static_cast<QTabWidget*>(w)->setCurrentIndex(static_cast<ui::TabControl&>(c).Tab());
      break;
    case ui::ControlKind::ProgressBar: {
      auto& p = static_cast<ui::ProgressBar&>(c);
      auto* b = static_cast<QProgressBar*>(w);
      b->setRange(static_cast<int>(p.Min()), static_cast<int>(p.Max()));
      b->setValue(static_cast<int>(p.Value()));
      break;
    }
    case ui::ControlKind::StatusBar:
      static_cast<QLabel*>(w)->setText(Q(static_cast<ui::StatusBar&>(c).SimpleText()));
      break;
    case ui::ControlKind::Grid: {
      auto* view = static_cast<QTableView*>(w);
      static_cast<GridModel*>(view->model())->SourceChanged(view);
      break;
    }
    case ui::ControlKind::Splitter: {
      auto& sp = static_cast<ui::Splitter&>(c);
      QList<int> sizes;
      for (int size : sp.Sizes()) sizes.push_back(Px(size));
      if (!sizes.isEmpty()) static_cast<PaneSplitter*>(w)->Want(sizes);
      break;
    }
    case ui::ControlKind::RecordView: {
      auto* view = static_cast<QTextBrowser*>(w);
      view->setHtml(Q(static_cast<ui::RecordView&>(c).Html()));
      break;
    }
    case ui::ControlKind::DriveList: {
      auto& d = static_cast<ui::DriveList&>(c);
      auto* b = static_cast<QComboBox*>(w);
      b->clear();
      int current = -1;
      for (std::size_t i = 0; i < d.Drives().size(); ++i) {
        b->addItem(Q(d.Drives()[i]));
        if (d.Drives()[i] == d.Drive()) current = static_cast<int>(i);
      }
      b->setCurrentIndex(current);
      break;
    }
    case ui::ControlKind::DirectoryList: {
      auto& d = static_cast<ui::DirectoryList&>(c);
      auto* b = static_cast<QListWidget*>(w);
      b->clear();
      for (const auto& entry : d.Entries()) {
        auto* item = new QListWidgetItem(DirEntryText(entry, d.Path()), b);
        item->setData(Qt::UserRole, Q(entry));
        item->setToolTip(Q(entry));
        // Without a row chosen, the keyboard starts from the open folder.
        if (d.ListIndex() < 0 && entry == d.Path()) b->setCurrentRow(b->count() - 1);
      }
      if (d.ListIndex() >= 0) b->setCurrentRow(d.ListIndex());
      break;
    }
    default:
      break;
  }
  syncing_ = false;
}

void FormRenderer::ControlChanged(ui::Control& control) { Sync(control); }

void FormRenderer::FormChanged(ui::Form& form) {
  window_->setWindowTitle(Q(form.Caption()));
  // A size set from code (the main window growing when a tree opens).
  if (form.ShownWidth() == appliedWidth_ && form.ShownHeight() == appliedHeight_) return;
  appliedWidth_ = form.ShownWidth();
  appliedHeight_ = form.ShownHeight();
  syncing_ = true;
  if (window_->isVisible()) {
    window_->resize(window_->width() - client_->width() + Px(appliedWidth_),
                    window_->height() - client_->height() + Px(appliedHeight_));
  } else {
    window_->resize(Px(appliedWidth_), Px(appliedHeight_) + (client_ != window_ ? 40 : 0));
  }
  syncing_ = false;
}

void FormRenderer::FocusRequested(ui::Control& control) {
  auto it = widgets_.find(&control);
  if (it == widgets_.end() || !it->second) return;
  // On a hidden window this makes the widget the window's focus child, which takes the focus
  // when the window is shown; on a shown one it takes it now.
  it->second->setFocus(Qt::OtherFocusReason);
}

void FormRenderer::ExecModal() {
  auto* d = qobject_cast<QDialog*>(window_);
  if (!d) return;
  if (form_.Left || form_.Top) d->move(Px(form_.Left), Px(form_.Top));
  host_.MakeModalToOpener(*d);
  if (modalRunning_) {
    // Shown again from one of its own handlers after hiding itself (the options dialog around
    // the person chooser): the dialog's own exec is still on the stack, so wait in a loop of
    // our own until the form is hidden again.
    d->show();
    QEventLoop loop;
    QObject::connect(d, &QDialog::finished, &loop, &QEventLoop::quit);
    while (form_.IsVisible()) loop.exec();
    return;
  }
  modalRunning_ = true;
  while (form_.IsVisible()) d->exec();
  modalRunning_ = false;
}

void FormRenderer::ShowModeless() {
  window_->show();
  window_->raise();
}

void FormRenderer::Close() {
  if (auto* d = qobject_cast<QDialog*>(window_)) {
    if (d->isVisible()) d->done(0);
  } else {
    window_->hide();
  }
}

void FormRenderer::UserClose() {
  // Esc presses the Cancel button when there is one; the close box unloads the form.
  form_.CloseBox();
  if (form_.IsVisible()) return;
  Close();
}

void FormRenderer::HelpKey() {
  long topic = form_.HelpContextID();
  QWidget* focus = QApplication::focusWidget();
  for (auto& [c, w] : widgets_) {
    if (w == focus && c->HelpContextID() != 0) topic = c->HelpContextID();
  }
  if (host_.OnHelpKey) host_.OnHelpKey(topic);
}

}  // namespace kw::qt
