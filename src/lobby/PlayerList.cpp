/*
 * Linear searches over the entries in list order, so a nick listed twice always resolves to its
 * topmost entry; the non-const findFirst reuses the const search and casts the result back.
 */
#include "lobby/PlayerList.h"

namespace zorvan {

bool PlayerList::removeFirst(const QString& nick) {
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].nick == nick) {
            entries_.removeAt(i);
            return true;
        }
    }
    return false;
}

// Ids are stable while entries before it are removed, so this gives that entry's current row.
qsizetype PlayerList::indexOf(quint64 id) const {
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id) return i;
    return -1;
}

const ListedPlayer* PlayerList::findFirst(const QString& nick) const {
    for (const ListedPlayer& p : entries_)
        if (p.nick == nick) return &p;
    return nullptr;
}

ListedPlayer* PlayerList::findFirst(const QString& nick) {
    return const_cast<ListedPlayer*>(std::as_const(*this).findFirst(nick));
}

}  // namespace zorvan
