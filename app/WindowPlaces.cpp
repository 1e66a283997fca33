/*
 * Remembers where each named window was shown and puts it back there the next time. An event
 * filter sees Show and Hide events that the program itself causes. On Show, restore reads
 * "x,y,w,h" with an optional ",max" from the settings file under the window's object name, fits it
 * onto the present screens and applies it; on Hide, remember writes the normal geometry back. A
 * main window with no saved place gets nine tenths of the primary screen, centred; other windows
 * keep the toolkit's placement.
 */
#include "WindowPlaces.h"

#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "IniFile.h"

namespace zv {

QString WindowPlaceText(const WindowPlace &place) {
  QString text = QStringLiteral("%1,%2,%3,%4")
                     .arg(place.rect.x())
                     .arg(place.rect.y())
                     .arg(place.rect.width())
                     .arg(place.rect.height());
  // A maximized window at 10,20 sized 800 by 600 becomes "10,20,800,600,max".
  if (place.maximized) text += QStringLiteral(",max");
  return text;
}

std::optional<WindowPlace> ParseWindowPlace(const QString &text) {
  const QStringList parts = text.trimmed().split(QLatin1Char(','));
  // Four numbers, or four and then "max"; any other fifth field or count is refused.
  if (parts.size() != 4 && !(parts.size() == 5 && parts[4].trimmed() == QLatin1String("max"))) return std::nullopt;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  // A zero or negative size is refused; negative positions pass, for screens left of or above the
  // primary one.
  if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return WindowPlace{QRect(v[0], v[1], v[2], v[3]), parts.size() == 5};
}

QRect FitOnScreens(const QRect &saved, const QList<QRect> &screens) {
  if (screens.isEmpty()) return saved;
  const auto overlap = [&](const QRect &s) {
    const QRect i = s.intersected(saved);
    return i.isEmpty() ? 0LL : static_cast<long long>(i.width()) * i.height();
  };
  QRect screen = screens.first();
  // The screen holding the centre wins; if none holds it, the one with the largest overlap wins;
  // if nothing overlaps, the first screen is used.
  auto holding = std::find_if(screens.begin(), screens.end(), [&](const QRect &s) { return s.contains(saved.center()); });
  if (holding != screens.end()) {
    screen = *holding;
  } else {
    const auto most = std::max_element(screens.begin(), screens.end(),
                                       [&](const QRect &a, const QRect &b) { return overlap(a) < overlap(b); });
    if (overlap(*most) > 0) screen = *most;
  }
  // The size is first shrunk to the screen, then the corner is clamped; on 0,0,1920,1080 a
  // 400-wide window at x 1800 moves to x 1520.
  QRect r(saved.topLeft(), saved.size().boundedTo(screen.size()));
  r.moveLeft(std::clamp(r.left(), screen.left(), screen.right() - r.width() + 1));
  r.moveTop(std::clamp(r.top(), screen.top(), screen.bottom() - r.height() + 1));
  return r;
}

QRect FirstMainWindowPlace(const QRect &screen, const QSize &minimum) {
  // On a 1920 by 1080 screen this gives 1728 by 972, grown to the minimum but never beyond the
  // screen.
  const QSize size = (screen.size() * 9 / 10).expandedTo(minimum).boundedTo(screen.size());
  QRect r(QPoint(0, 0), size);
  r.moveCenter(screen.center());
  return r;
}

namespace {

QList<QRect> availableScreens() {
  QList<QRect> out;
  // The primary screen first: a place that fits nowhere goes there.
  if (QScreen *p = QGuiApplication::primaryScreen()) out << p->availableGeometry();
  for (QScreen *s : QGuiApplication::screens())
    if (s != QGuiApplication::primaryScreen()) out << s->availableGeometry();
  return out;
}

}  // namespace

bool WindowPlaces::isRemembered(const QWidget *w) {
  // Only windows with an object name are remembered, since that name is the key in the settings
  // file.
  if (!w->isWindow() || w->objectName().isEmpty()) return false;
  const Qt::WindowType type = w->windowType();
  if (type != Qt::Window && type != Qt::Dialog) return false;
  if (w->windowFlags() & Qt::FramelessWindowHint) return false;  // the progress window
  // The toolkit's own boxes are placed by the toolkit.
  return !qobject_cast<const QMessageBox *>(w) && !qobject_cast<const QFileDialog *>(w) &&
         !qobject_cast<const QInputDialog *>(w);
}

void WindowPlaces::restore(QWidget *w) {
  // A missing key reads as an empty text, which ParseWindowPlace refuses.
  const QString text = IniFile(SettingsFilePath()).readString(kIniWindowsSection, w->objectName(), QString());
  const std::optional<WindowPlace> place = ParseWindowPlace(text);
  QRect rect;
  if (place) {
    rect = place->rect;
  } else if (qobject_cast<QMainWindow *>(w)) {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    rect = FirstMainWindowPlace(screen->availableGeometry(), w->minimumSize());
  } else {
    return;  // the window's own size, placed as the toolkit places it
  }
  rect = FitOnScreens(rect, availableScreens());
  w->resize(rect.size());
  w->move(rect.topLeft());
  // Maximizing comes after placing the normal rectangle, so leaving the maximized state returns
  // the window there.
  if (place && place->maximized) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

void WindowPlaces::remember(const QWidget *w) {
  const bool maximized = w->isMaximized();
  // A maximized window keeps the place it returns to.
  const QRect normal = maximized ? w->normalGeometry() : QRect(w->pos(), w->size());
  // An invalid rectangle writes nothing and keeps the place already saved.
  if (!normal.isValid()) return;
  // A settings file that cannot be written costs only the place.
  IniFile(SettingsFilePath()).writeString(kIniWindowsSection, w->objectName(), WindowPlaceText({normal, maximized}));
}

bool WindowPlaces::eventFilter(QObject *watched, QEvent *event) {
  // Spontaneous events are skipped, so minimizing and restoring through the window system neither
  // reads nor writes a place.
  if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !event->spontaneous() &&
      watched->isWidgetType()) {
    auto *w = static_cast<QWidget *>(watched);
    if (isRemembered(w)) {
      if (event->type() == QEvent::Show)
        restore(w);
      else
        remember(w);
    }
  }
  // Every event is passed on; none is ever filtered out.
  return QObject::eventFilter(watched, event);
}

}  // namespace zv
