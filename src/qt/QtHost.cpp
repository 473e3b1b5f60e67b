// The desktop host.
#include "qt/QtHost.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "qt/FormRenderer.h"

namespace kw::qt {

namespace {
QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
constexpr int kEventIntervalMs = 30;
}  // namespace

QtHost::QtHost() { sinceEvents_.start(); }

QtHost::~QtHost() { CloseWindows(); }

void QtHost::CloseWindows() {
  renderers_.clear();  // each renderer detaches itself from its form
  delete helpWindow_;
}

FormRenderer& QtHost::RendererFor(ui::Form& form) {
  auto& slot = renderers_[&form];
  if (!slot) slot = std::make_unique<FormRenderer>(*this, form);
  return *slot;
}

QWidget* QtHost::WidgetFor(ui::Form& form) { return RendererFor(form).Window(); }

QTextBrowser* QtHost::HelpWindow() const { return helpWindow_; }

QWidget* QtHost::MainWindow() const {
  for (const auto& [form, renderer] : renderers_) {
    if (qobject_cast<QMainWindow*>(renderer->Window())) return renderer->Window();
  }
  return nullptr;
}

void QtHost::MakeModalToOpener(QWidget& dialog) {
  dialog.winId();  // the native window, to carry the owner
  // The window the user works in, unless it is hidden, the help window, or owned (through its
  // owners) by this very dialog: a dialog shown again after a window it opened must not be
  // owned by that window. Else the main window.
  auto ownedByDialog = [&dialog](QWidget* w) {
    for (QWindow* o = w->windowHandle(); o; o = o->transientParent()) {
      if (o == dialog.windowHandle()) return true;
    }
    return false;
  };
  QWidget* opener = QApplication::activeWindow();
  if (!opener || !opener->isVisible() || opener == helpWindow_ || ownedByDialog(opener)) {
    opener = MainWindow();
  }
  if (opener && (opener == &dialog || ownedByDialog(opener))) opener = nullptr;
  bool owned = opener && opener->winId() && dialog.windowHandle();
  if (owned) dialog.windowHandle()->setTransientParent(opener->windowHandle());
  dialog.setWindowModality(owned ? Qt::WindowModal : Qt::ApplicationModal);
  // The native window was made modal when it was made; it follows the widget only from here.
  if (dialog.windowHandle()) dialog.windowHandle()->setModality(dialog.windowModality());
}

ui::Answer QtHost::MsgBox(const std::string& text, int style, const std::string& title) {
  // The window the user worked in gets the keyboard back when the box closes (a window
  // manager may leave no window active once the box is gone).
  QPointer<QWidget> active = QApplication::activeWindow();
  if (!active || active == helpWindow_) active = MainWindow();
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(Q(title));
  box.setText(Q(text));
  switch (style & ui::mb::kIconMask) {
    case ui::mb::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
    case ui::mb::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case ui::mb::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case ui::mb::Information:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
  }
  using B = QMessageBox::StandardButton;
  QMessageBox::StandardButtons buttons;
  switch (style & ui::mb::kButtonMask) {
    case ui::mb::OKCancel:
      buttons = B::Ok | B::Cancel;
      break;
    case ui::mb::AbortRetryIgnore:
      buttons = B::Abort | B::Retry | B::Ignore;
      break;
    case ui::mb::YesNoCancel:
      buttons = B::Yes | B::No | B::Cancel;
      break;
    case ui::mb::YesNo:
      buttons = B::Yes | B::No;
      break;
    case ui::mb::RetryCancel:
      buttons = B::Retry | B::Cancel;
      break;
    default:
      buttons = B::Ok;
  }
  box.setStandardButtons(buttons);
  // Enter presses the default button: the first of the set, or the second with DefaultButton2.
  // Esc presses Cancel, else No, else the one button (OK); Abort, Retry, Ignore has none.
  const bool second = (style & ui::mb::DefaultButton2) != 0;
  switch (style & ui::mb::kButtonMask) {
    case ui::mb::OKCancel:
      box.setDefaultButton(second ? B::Cancel : B::Ok);
      box.setEscapeButton(B::Cancel);
      break;
    case ui::mb::RetryCancel:
      box.setDefaultButton(second ? B::Cancel : B::Retry);
      box.setEscapeButton(B::Cancel);
      break;
    case ui::mb::AbortRetryIgnore:
      box.setDefaultButton(second ? B::Retry : B::Abort);
      break;
    case ui::mb::YesNoCancel:
      box.setDefaultButton(second ? B::No : B::Yes);
      box.setEscapeButton(B::Cancel);
      break;
    case ui::mb::YesNo:
      box.setDefaultButton(second ? B::No : B::Yes);
      box.setEscapeButton(B::No);
      break;
    default:
      box.setDefaultButton(B::Ok);
      box.setEscapeButton(B::Ok);
      break;
  }
  // Wide enough for its title: a short text would make a box whose title bar cuts the title.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    int titleWidth = QFontMetrics(titleFont).horizontalAdvance(Q(title)) + 120;
    grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (box.parentWidget()) box.setWindowModality(Qt::WindowModal);
  // The pointer is an arrow while the user answers.
  int overrides = overrideCursors_;
  if (overrides) QApplication::setOverrideCursor(Qt::ArrowCursor);
  int pressed = box.exec();
  if (overrides) QApplication::restoreOverrideCursor();
  if (active && active->isVisible()) {
    active->raise();
    active->activateWindow();
  }
  switch (pressed) {
    case B::Cancel:
      return ui::Answer::Cancel;
    case B::Abort:
      return ui::Answer::Abort;
    case B::Retry:
      return ui::Answer::Retry;
    case B::Ignore:
      return ui::Answer::Ignore;
    case B::Yes:
      return ui::Answer::Yes;
    case B::No:
      return ui::Answer::No;
    default:
      return ui::Answer::OK;
  }
}

void QtHost::ShowModal(ui::Form& form) { RendererFor(form).ExecModal(); }

void QtHost::Show(ui::Form& form) { RendererFor(form).ShowModeless(); }

void QtHost::Hide(ui::Form& form) {
  auto it = renderers_.find(&form);
  if (it != renderers_.end()) it->second->Close();
}

void QtHost::DoEvents() {
  if (sinceEvents_.elapsed() < kEventIntervalMs) return;
  sinceEvents_.restart();
  QApplication::processEvents();
}

void QtHost::SetPointer(ui::Pointer pointer) {
  while (overrideCursors_ > 0) {
    QApplication::restoreOverrideCursor();
    --overrideCursors_;
  }
  if (pointer == ui::Pointer::Default) return;
  QApplication::setOverrideCursor(pointer == ui::Pointer::Hourglass ? Qt::WaitCursor
                                                                    : Qt::BusyCursor);
  ++overrideCursors_;
  QApplication::processEvents();
}

std::optional<std::string> QtHost::ShowOpen(const ui::FileRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), Q(request.title), QDir::currentPath());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // a name that does not exist yet is accepted
  QString patterns = Q(request.pattern).replace(';', ' ');
  dialog.setNameFilter(Q(request.filterDescription) + " (" + patterns + ")");
  // A name typed without an extension gets the filter's ("royal" -> "royal.kwt").
  if (request.pattern.rfind("*.", 0) == 0 && request.pattern.find(';') == std::string::npos) {
    dialog.setDefaultSuffix(Q(request.pattern.substr(2)));
  }
  if (!request.presetName.empty() && request.presetName.find('*') == std::string::npos) {
    dialog.selectFile(Q(request.presetName));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  QString chosen = dialog.selectedFiles().first();
  QDir::setCurrent(QFileInfo(chosen).absolutePath());
  return chosen.toStdString();
}

std::optional<std::string> QtHost::ShowSave(const ui::FileRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), Q(request.title), QDir::currentPath());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QString patterns = Q(request.pattern).replace(';', ' ');
  dialog.setNameFilter(Q(request.filterDescription) + " (" + patterns + ")");
  if (request.pattern.rfind("*.", 0) == 0) {
    // The first pattern's extension for a name typed without one.
    std::string first = request.pattern.substr(2, request.pattern.find(';') - 2);
    dialog.setDefaultSuffix(Q(first));
  }
  if (!request.presetName.empty() && request.presetName.find('*') == std::string::npos) {
    dialog.selectFile(Q(request.presetName));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  QString chosen = dialog.selectedFiles().first();
  QDir::setCurrent(QFileInfo(chosen).absolutePath());
  return chosen.toStdString();
}

std::optional<long> QtHost::ShowColor(long initial) {
  QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
               static_cast<int>((initial >> 16) & 0xFF));
  QColor c = QColorDialog::getColor(start, QApplication::activeWindow());
  if (!c.isValid()) return std::nullopt;
  return static_cast<long>(c.red()) + 256L * c.green() + 65536L * c.blue();
}

bool QtHost::StartProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  QStringList args;
  for (std::size_t i = 1; i < argv.size(); ++i) args << Q(argv[i]);
  return QProcess::startDetached(Q(argv[0]), args);
}

bool QtHost::OpenDocument(const std::string& path) {
  // The desktop's own handler for the file's type (xdg-open on Linux desktops).
  return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

std::string QtHost::GetSetting(const std::string& app, const std::string& section,
                               const std::string& key, const std::string& fallback) {
  QSettings settings("Kinweaver", Q(app));
  return settings.value(Q(section + "/" + key), Q(fallback)).toString().toStdString();
}

void QtHost::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& value) {
  QSettings settings("Kinweaver", Q(app));
  settings.setValue(Q(section + "/" + key), Q(value));
}

void QtHost::Help(const std::string& helpFolder, common::HelpCommand command, long data) {
  if (command == common::HelpCommand::Quit) {
    if (helpWindow_) helpWindow_->close();
    return;
  }
  bool fresh = !helpWindow_;
  if (fresh) {
    // A window of its own, owned by no dialog: the dialogs are modal only to the windows that
    // open them, so help opened from a dialog can be read, scrolled and closed while it is up.
    helpWindow_ = new QTextBrowser();
    helpWindow_->setWindowFlag(Qt::Window);
    helpWindow_->setAttribute(Qt::WA_DeleteOnClose);
    helpWindow_->setOpenExternalLinks(false);
    helpWindow_->setObjectName("HelpWindow");
  }
  QString page = QString::fromStdString(common::HelpPage(helpFolder, command, data).string());
  helpWindow_->setSearchPaths({Q(helpFolder)});
  if (QFile::exists(page)) {
    helpWindow_->setSource(QUrl::fromLocalFile(page));
  } else {
    helpWindow_->setHtml(Q(common::MissingHelpPage(command, data)));
  }
  helpWindow_->setWindowTitle("Kinweaver Help");
  if (fresh) PlaceHelpWindow();
  helpWindow_->show();
  helpWindow_->raise();
  helpWindow_->activateWindow();
}

void QtHost::PlaceHelpWindow() {
  // Against the right edge of the screen the program is on and as tall as fits, so that it
  // stands beside the centred dialogs rather than on them.
  QWidget* main = MainWindow();
  QScreen* screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
  QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  constexpr int kFrame = 40;  // room for the window frame and title bar
  int width = std::max(240, std::min(720, area.width() - kFrame));
  int height = std::max(240, std::min(720, area.height() - kFrame));
  helpWindow_->resize(width, height);
  helpWindow_->move(std::max(area.left(), area.right() - width - kFrame / 2),
                    area.top() + std::max(0, (area.height() - height - kFrame) / 2));
}

void QtHost::PopupMenu(ui::MenuItem& menu) {
  QMenu* m = RendererFor(menu.Owner()).PopupFor(menu);
  m->exec(QCursor::pos());
  delete m;
}

void QtHost::EndProgram() {
  std::fflush(nullptr);
  std::_Exit(0);
}

ui::ScreenSize QtHost::Screen() const {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return {15360, 11520};
  double dpi = s->logicalDotsPerInch();
  QRect g = s->availableGeometry();
  return {static_cast<int>(g.width() * 1440 / dpi), static_cast<int>(g.height() * 1440 / dpi)};
}

}  // namespace kw::qt
