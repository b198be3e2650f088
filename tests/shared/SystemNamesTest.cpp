/*
 * Checks NombreUsuario and NombrePC. When USER is unset or empty, the user name comes from the
 * account and is not empty; when USER is set, it is returned as it is. ScopedUser swaps USER for
 * one scope and restores either its earlier value or its absence.
 */
#include "shared/SystemNames.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zorvan;

namespace {

class ScopedUser {
public:
    explicit ScopedUser(std::optional<QByteArray> value) {
        if (qEnvironmentVariableIsSet("USER")) old_ = qgetenv("USER");
        if (value) qputenv("USER", *value);
        else qunsetenv("USER");
    }
    ~ScopedUser() {
        if (old_) qputenv("USER", *old_);
        else qunsetenv("USER");
    }

private:
    std::optional<QByteArray> old_;
};

}  // namespace

TEST(NombreUsuario, ComesFromTheSessionOrElseFromTheAccount) {
    QString account;
    {
        ScopedUser none(std::nullopt);
        account = NombreUsuario();
    }
    EXPECT_FALSE(account.isEmpty());
    {
        ScopedUser empty(QByteArray(""));
        EXPECT_EQ(NombreUsuario(), account);
    }
    ScopedUser named(QByteArray("jugador"));
    EXPECT_EQ(NombreUsuario(), QStringLiteral("jugador"));
}

TEST(NombrePC, NamesThisComputer) {
    EXPECT_FALSE(NombrePC().isEmpty());
}
