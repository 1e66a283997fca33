/*
 * The progress window: the first one made registers itself as StatusForm and as the program's
 * progress report, and gives both up when it is destroyed. begin sets the task and width, centres
 * the window and shows it; setPosition moves the bar and repaints at once; end only hides it.
 */
#include "Status.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TStatusForm *StatusForm = nullptr;

TStatusForm::TStatusForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // Later instances still work, but they are never the program's progress report.
  if (!StatusForm) {
    StatusForm = this;
    zv::SetProgramProgress(this);
  }
  setObjectName(QStringLiteral("StatusForm"));
  auto *frame = new QVBoxLayout(this);
  frame->setContentsMargins(8, 6, 8, 6);
  L = new QLabel(this);
  L->setObjectName(QStringLiteral("L"));
  L->setAlignment(Qt::AlignCenter);
  L->setWordWrap(true);
  lbWait = new QLabel(QStringLiteral("Моля изчакайте .."), this);
  lbWait->setObjectName(QStringLiteral("lbWait"));
  lbWait->setAlignment(Qt::AlignCenter);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  frame->addWidget(L);
  frame->addWidget(lbWait);
  frame->addWidget(ProgressBar1);
  // A thin border drawn by the window itself, since it has no frame.
  setStyleSheet(QStringLiteral("TStatusForm { border: 1px solid palette(dark); }"));
  setAttribute(Qt::WA_StyledBackground);
}

TStatusForm::~TStatusForm() {
  // Only the registered window clears the registration, so destroying a later one leaves the first
  // in place.
  if (StatusForm == this) {
    StatusForm = nullptr;
    zv::SetProgramProgress(nullptr);
  }
}

void TStatusForm::begin(const QString &task, int width) {
  L->setText(task);
  setFixedWidth(width);
  ProgressBar1->setValue(0);
  adjustSize();
  const QWidget *over = QApplication::activeWindow();
  // The window is centred over the active window's frame, else over the screen's available area.
  // With neither, it keeps its position.
  const QRect area = over ? over->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
  if (area.isValid()) move(area.center() - rect().center());
  show();
  raise();
  repaint();
}

void TStatusForm::setPosition(int percent) {
  ProgressBar1->setValue(percent);
  // The run holds the thread: paint now rather than when events are handled.
  repaint();
}

int TStatusForm::position() const { return ProgressBar1->value(); }

void TStatusForm::end() { hide(); }
