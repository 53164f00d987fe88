// Scrambling of passwords kept by earlier builds in registrations and project files. It only
// keeps a password from being read at a glance; it is not encryption. New passwords go to the
// secret store (KSecretStore.h); this stays so that files written before can still be read.
//
// All of it works on bytes, arithmetic modulo 256. Older files held single-byte texts.
#pragma once

#include <functional>

#include <QtCore/QByteArray>

// The position addend of the character at 1-based position i is i mod MANGLE_PERIOD
constexpr int MANGLE_PERIOD = 7;
// The key character of an encoded password is drawn from this range
constexpr int MANGLE_KEY_MIN = 1;
constexpr int MANGLE_KEY_MAX = 63;

// A scrambled text of the same length: substitution, then the position addend
QByteArray MangleString(const QByteArray& text);
QByteArray UnmangleString(const QByteArray& text);

// Answers a number in [0, bound); the key is MANGLE_KEY_MIN plus its answer modulo the range
using TMangleKeySource = std::function<quint32(quint32 bound)>;

// The key character followed by the scrambled password shifted by the key; a new random key
// every time, so one password has many encoded forms
QByteArray EncodePassword(const QByteArray& password);
QByteArray EncodePassword(const QByteArray& password, const TMangleKeySource& keySource);
// The password of an encoded text (the empty text for an empty or one-character input). A text
// not made by EncodePassword gives some other text; nothing detects it.
QByteArray DecodePassword(const QByteArray& encoded);
