// Each window where the user left it, kept in the settings file; the main
// window's first opening fills most of the screen; a place kept for a larger
// or a second screen comes back onto the screen that is there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QTemporaryDir>

#include "EnvVar.h"
#include "IniFile.h"
#include "WindowPlaces.h"

namespace {

using zv::FitOnScreens;
using zv::ParseWindowPlace;

TEST(WindowPlaces, TextReadsBackAndDamagedTextIsNoPlace) {
  const zv::WindowPlace p{QRect(-20, 35, 900, 600), true};
  const auto back = ParseWindowPlace(zv::WindowPlaceText(p));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rect, p.rect);
  EXPECT_TRUE(back->maximized);
  EXPECT_EQ(ParseWindowPlace(QStringLiteral("10,20,300,200"))->maximized, false);
  for (const char *bad : {"", "10,20,300", "10,20,300,0", "a,b,c,d", "10,20,300,200,big", "10,20,-5,200"})
    EXPECT_FALSE(ParseWindowPlace(QString::fromLatin1(bad))) << bad;
}

TEST(WindowPlaces, PlaceComesBackOntoAScreenThatIsThere) {
  const QRect laptop(0, 0, 1366, 740), second(1366, 0, 1920, 1050);
  struct Case {
    const char *what;
    QRect saved;
    QList<QRect> screens;
    QRect expected;
  } cases[] = {
      {"on the screen: unchanged", {100, 80, 900, 600}, {laptop}, {100, 80, 900, 600}},
      {"right of a screen that shrank", {1500, 500, 900, 600}, {laptop}, {466, 140, 900, 600}},
      {"larger than the screen: shrunk", {0, 0, 1920, 1050}, {laptop}, {0, 0, 1366, 740}},
      {"above the screen", {200, -300, 400, 300}, {laptop}, {200, 0, 400, 300}},
      {"on the second screen, still there", {2000, 100, 800, 600}, {laptop, second}, {2000, 100, 800, 600}},
      {"on a second screen that is gone", {2000, 100, 800, 600}, {laptop}, {566, 100, 800, 600}},
      {"across both: the one holding its middle", {1200, 100, 800, 600}, {laptop, second}, {1366, 100, 800, 600}},
  };
  for (const Case &c : cases) EXPECT_EQ(FitOnScreens(c.saved, c.screens), c.expected) << c.what;
}

TEST(WindowPlaces, MainWindowFirstFillsMostOfTheScreen) {
  EXPECT_EQ(zv::FirstMainWindowPlace(QRect(0, 0, 1920, 1050), QSize(760, 379)), QRect(96, 52, 1728, 945));
  // A small screen: never below the window's minimum, never beyond the screen.
  EXPECT_EQ(zv::FirstMainWindowPlace(QRect(0, 0, 800, 600), QSize(760, 379)).size(), QSize(760, 540));
  EXPECT_EQ(zv::FirstMainWindowPlace(QRect(0, 0, 700, 500), QSize(760, 379)).size(), QSize(700, 450));
}

// The windows of the program as the user sees them, through the settings file.
class Placed : public ::testing::Test {
 protected:
  QTemporaryDir profile;
  EnvVar userProfile{"USERPROFILE", profile.path()};
  zv::WindowPlaces places;
  void SetUp() override { qApp->installEventFilter(&places); }
  void TearDown() override { qApp->removeEventFilter(&places); }
  QString kept(const QString &name) {
    return IniFile(SettingsFilePath()).readString(zv::kIniWindowsSection, name, QStringLiteral("<none>"));
  }
  QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(Placed, WindowOpensWhereTheUserLeftIt) {
  {
    QDialog d;
    d.setObjectName(QStringLiteral("TViewKart"));
    d.resize(300, 200);
    d.show();
    d.resize(420, 310);
    d.move(30, 40);
    d.hide();
  }
  EXPECT_EQ(kept(QStringLiteral("TViewKart")), QStringLiteral("30,40,420,310"));
  QDialog again;
  again.setObjectName(QStringLiteral("TViewKart"));
  again.show();
  EXPECT_EQ(again.size(), QSize(420, 310));
  EXPECT_EQ(again.pos(), QPoint(30, 40));
  again.hide();

  // Kept on a screen far larger than this one: back on this screen, whole.
  ASSERT_TRUE(IniFile(SettingsFilePath())
                  .writeString(zv::kIniWindowsSection, QStringLiteral("TViewKart"), QStringLiteral("3000,2000,5000,300")));
  QDialog far;
  far.setObjectName(QStringLiteral("TViewKart"));
  far.show();
  EXPECT_TRUE(screen().contains(QRect(far.pos(), far.size()))) << far.pos().x() << "," << far.pos().y();
  EXPECT_EQ(far.width(), screen().width());
  far.hide();

  // A window without a name, and the toolkit's boxes, are left alone.
  QDialog unnamed;
  unnamed.show();
  unnamed.hide();
  EXPECT_EQ(IniFile(SettingsFilePath()).keys(zv::kIniWindowsSection), QStringList{QStringLiteral("TViewKart")});
}

TEST_F(Placed, MainWindowFirstOpensLargeThenAsLeft) {
  QMainWindow w;
  w.setObjectName(QStringLiteral("MainForm"));
  w.setMinimumSize(400, 300);
  w.resize(1100, 680);
  w.show();
  EXPECT_EQ(QRect(w.pos(), w.size()), zv::FirstMainWindowPlace(screen(), w.minimumSize()));
  w.resize(500, 350);
  w.move(10, 20);
  w.close();
  EXPECT_EQ(kept(QStringLiteral("MainForm")), QStringLiteral("10,20,500,350"));
}

}  // namespace
