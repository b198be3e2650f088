#pragma once
#include <QList>
#include <QString>

namespace zorvan {

// One entry of the master server's player list, as the lobby keeps it.
struct ListedPlayer {
    QString nick;
    QString score;         // column "Puntaje", as received
    QString connectivity;  // column "Conectividad", as received: "+" takes connections, "-" does not
    QString addresses;     // the stored address pair: public address "|" network address
    bool refused = false;  // this player declined that player's request to be invited
    quint64 id = 0;        // this entry among all the list has held (set by the list)

    bool takesConnections() const { return connectivity.startsWith(u'+'); }
    QString publicAddress() const { return addresses.section(u'|', 0, 0); }
    QString networkAddress() const { return addresses.section(u'|', 1, 1); }
};

// The data behind the player list: entries in the order the server announced them. The same
// nick may be listed twice; look-ups take the first entry from the top.
class PlayerList {
public:
    void add(ListedPlayer player) {
        player.id = ++lastId_;
        entries_.append(std::move(player));
    }
    // Where the entry with this id is now; -1 when it left.
    qsizetype indexOf(quint64 id) const;
    // Removes the first entry with the nick; false when there is none.
    bool removeFirst(const QString& nick);
    // The first entry with the nick; nullptr when there is none.
    const ListedPlayer* findFirst(const QString& nick) const;
    ListedPlayer* findFirst(const QString& nick);
    void clear() { entries_.clear(); }

    qsizetype size() const { return entries_.size(); }
    const QList<ListedPlayer>& entries() const { return entries_; }

private:
    QList<ListedPlayer> entries_;
    quint64 lastId_ = 0;
};

}  // namespace zorvan
