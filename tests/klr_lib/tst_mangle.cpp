#include <gtest/gtest.h>

#include <set>

#include "uGeneral.h"
#include "uMangle.h"

TEST(Mangle, EveryByteAtEveryPositionSurvives) {
    const int length = 3 * MANGLE_PERIOD + 2;
    for (int b = 0; b < 256; ++b) {
        const QByteArray plain(length, char(b));
        const QByteArray mangled = MangleString(plain);
        ASSERT_EQ(mangled.size(), plain.size());
        ASSERT_EQ(UnmangleString(mangled), plain) << "byte " << b;
        // positions one period apart get the same addend
        for (int i = 0; i + MANGLE_PERIOD < length; ++i) ASSERT_EQ(mangled[i], mangled[i + MANGLE_PERIOD]) << b << " " << i;
    }
    // and every byte next to every other, at every offset within the period
    QByteArray all;
    for (int i = 0; i < 256 * MANGLE_PERIOD + 3; ++i) all += char((i * 7 + i / 256) & 0xFF);
    EXPECT_EQ(UnmangleString(MangleString(all)), all);
    EXPECT_TRUE(MangleString(QByteArray()).isEmpty());
}

TEST(Mangle, KnownAnswers) {
    // frozen: files written by earlier builds depend on these exact forms
    EXPECT_EQ(StringToHex(MangleString("masterkey")), QStringLiteral("D9EE80D2E6C7CCE269"));
    struct Case {
        quint32 source;
        const char* hex;
    };
    const Case cases[] = {
        {0, "01DAEF81D3E7C8CDE36A"},   // the lowest key
        {62, "3F182DBF1125060B21A8"},  // the highest
        {63, "01DAEF81D3E7C8CDE36A"},  // wraps to the lowest
    };
    for (const Case& c : cases) {
        const QByteArray encoded = EncodePassword("masterkey", [&](quint32) { return c.source; });
        EXPECT_EQ(StringToHex(encoded), QString::fromLatin1(c.hex)) << c.source;
        EXPECT_EQ(DecodePassword(HexToString(QString::fromLatin1(c.hex))), QByteArray("masterkey"));
    }
}

TEST(Mangle, EncodingsDifferAndAllDecode) {
    const QByteArray password("S3cr\xe9t pass", 11);
    std::set<QByteArray> forms;
    for (int i = 0; i < 200; ++i) {
        const QByteArray e = EncodePassword(password);
        ASSERT_EQ(e.size(), password.size() + 1);
        ASSERT_GE(quint8(e[0]), MANGLE_KEY_MIN);
        ASSERT_LE(quint8(e[0]), MANGLE_KEY_MAX);
        ASSERT_EQ(DecodePassword(e), password);
        // as the registry keeps it
        ASSERT_EQ(DecodePassword(HexToString(StringToHex(e))), password);
        forms.insert(e);
    }
    EXPECT_GT(forms.size(), 1u);

    // an injected source: every key of the range gives its own form, answers past the range wrap
    std::set<QByteArray> injected;
    quint32 next = 0;
    for (int i = 0; i < 2 * (MANGLE_KEY_MAX - MANGLE_KEY_MIN + 1); ++i) {
        const QByteArray e = EncodePassword(password, [&](quint32) { return next++; });
        ASSERT_GE(quint8(e[0]), MANGLE_KEY_MIN);
        ASSERT_LE(quint8(e[0]), MANGLE_KEY_MAX);
        EXPECT_EQ(DecodePassword(e), password);
        injected.insert(e);
    }
    EXPECT_EQ(injected.size(), size_t(MANGLE_KEY_MAX - MANGLE_KEY_MIN + 1));
    const QByteArray huge = EncodePassword(password, [](quint32) { return 0xFFFFFFFFu; });
    EXPECT_EQ(DecodePassword(huge), password);
}

TEST(Mangle, EmptyPasswords) {
    const QByteArray e = EncodePassword(QByteArray());
    ASSERT_EQ(e.size(), 1);  // the key character alone
    EXPECT_GE(quint8(e[0]), MANGLE_KEY_MIN);
    EXPECT_EQ(DecodePassword(e), QByteArray());
    EXPECT_EQ(DecodePassword(QByteArray()), QByteArray());  // not even a key
}
