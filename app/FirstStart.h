#pragma once
// A user's first start from the desktop menu: the launcher has just created
// the user's register and kept the first administrator's login name and
// password in a file only this user may read (zv-admin create's answer).
// Nobody looks at a terminal there, so the program shows them once, before
// the login, in a window that says where they are kept and that the
// password should be changed.
#include <QByteArray>
#include <QString>

// The launcher names the file in this variable on the start that created it.
inline constexpr char kFirstLoginVariable[] = "ZV_FIRST_LOGIN";
// A first start that could not create the register: the launcher's reason.
inline constexpr char kStartErrorVariable[] = "ZV_START_ERROR";

// The window's text for zv-admin create's answer kept at filePath; empty
// when the answer holds no made-up password (one the user chose).
QString FirstLoginNotice(const QByteArray &createAnswer, const QString &filePath);

// Shows the notice of the file that ZV_FIRST_LOGIN names, once: the variable
// is cleared, so nothing the program starts shows it again.
void ShowFirstLoginNotice();
