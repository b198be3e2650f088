#pragma once
#include <QString>

namespace zorvan {

// The platform's suffix of executable files: ".exe" on Windows, nothing here.
#ifdef Q_OS_WIN
inline constexpr char kExecutableSuffix[] = ".exe";
#else
inline constexpr char kExecutableSuffix[] = "";
#endif

// The file name of one of our programs on this platform: "Bot" -> "Bot" here, "Bot.exe" on
// Windows. Every place that names an executable goes through it.
QString executableName(const QString& program);

// Ends the running processes whose executable lies in the program folder and whose file name,
// trimmed and in lower case, contains the given name in lower case ("Dirvela" also ends
// "Dirvela.old"). A trailing ".exe" of the name is ignored where executables carry none, so
// "Dirvela.exe" and "Dirvela" mean the same. Processes outside the folder are never touched,
// and neither is this process. Each is asked to end (SIGTERM); nothing is awaited or reported.
void MatarProceso(const QString& name, const QString& programFolder);

}  // namespace zorvan
