// The character-set items of the register-database and create-database wizards: each item is a
// name and a note separated by "|" ("ISO8859_2|IB 7.1"); the name is what a registration or a
// CREATE DATABASE statement carries, the note tells where the set is available ("IB 7.1",
// "Firebird", or nothing for every server). Items are found by their name, the part before "|".
// Headless; the lists are built once and never change.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Every item, sorted by name: the InterBase sets and the ones Firebird adds (noted "Firebird")
const QStringList& IBCharsetItems();
// The name part of an item ("ISO8859_2|IB 7.1" gives "ISO8859_2")
QString IBCharsetName(const QString& item);
// The note part ("IB 7.1"), empty when the item has none
QString IBCharsetNote(const QString& item);
// The index of the item whose name equals `name` (any case) in `items`; -1 when none
int IBCharsetIndex(const QStringList& items, const QString& name);

// The items a new database may get on a server: without the "IB 7.1" sets below 7.1; the
// "Firebird" sets only on a Firebird server, which lacks ISO8859_15 and KOI8-R
struct TIBCharsetOffer {
    bool WithIB71 = true;
    bool Firebird = false;
};
QStringList IBCharsetItemsFor(const TIBCharsetOffer& offer);
