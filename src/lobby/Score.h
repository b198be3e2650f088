#pragma once
#include <QString>

#include <cstdint>

namespace zorvan {

// The player's score: one up for every match won against a person, one down for every match lost
// against one (the Bot's matches never reach it). It lives in "stats.dat" of the local files folder
// as one enciphered line, bound to the computer and the user: a file from another machine or
// another user reads as 0. Every change is written at once; nothing else writes the file.
class Score {
public:
    static constexpr std::int16_t kMax = 32767;
    static constexpr std::int16_t kMin = -32768;

    // The names are the machine's (NombrePC, NombreUsuario); either may be empty.
    Score(QString programFolder, QString computerName, QString userName);

    // The score as it stands (0 until read or changed).
    std::int16_t value() const { return Puntaje; }

    // Reads the file, once at start-up. A missing file leaves the score as it is; an empty,
    // damaged or foreign one sets it to 0 (the next change overwrites the file).
    void LeerPuntaje();
    // Writes the score, enciphered, as the whole file. A failed write keeps the old file; the
    // score in memory stays as it is.
    void GuardarPuntaje() const;

    // After a match against a person ends: one step up or down (none beyond either end of the
    // 16-bit range), then the file is written, also when the score stood still at an end.
    void recordWin();
    void recordLoss();

    // The file the score lives in.
    QString filePath() const;
    // The record before enciphering: computer "*" user "*" score, e.g. "PC1*ana*12".
    QString record() const;

private:
    void step(int by);

    QString folder_;
    QString computerName_;
    QString userName_;
    std::int16_t Puntaje = 0;
};

}  // namespace zorvan
