#pragma once
// Each window opens where this user last left it and at the size the user
// gave it, kept in the settings file's own section; the main window's first
// opening fills most of the screen. A place kept for a screen that has since
// shrunk or gone is brought back onto a screen that is there.
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QWidget;

namespace zv {

// Section of zv.ini with one "objectName=x,y,width,height[,max]" per window.
inline const QString kIniWindowsSection = QStringLiteral("Windows");

struct WindowPlace {
  QRect rect;  // position of the frame, size of the window's inside
  bool maximized = false;
};

QString WindowPlaceText(const WindowPlace &place);
// nullopt for a value that is not four whole numbers (and "max"), or a size
// that is not positive.
std::optional<WindowPlace> ParseWindowPlace(const QString &text);

// `saved` moved, and shrunk where it must, so that all of it lies on one of
// the `screens` (their available areas): the screen holding the middle of
// `saved`, else the one it overlaps most, else the first.
QRect FitOnScreens(const QRect &saved, const QList<QRect> &screens);

// The main window's first place: nine tenths of the screen each way (never
// below `minimum`, never beyond the screen), in the middle.
QRect FirstMainWindowPlace(const QRect &screen, const QSize &minimum);

// Installed on the application: puts every named window of the program in
// its place as it is shown and remembers the place as it is hidden.
class WindowPlaces : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *event) override;

  static bool isRemembered(const QWidget *w);
  static void restore(QWidget *w);
  static void remember(const QWidget *w);
};

}  // namespace zv
