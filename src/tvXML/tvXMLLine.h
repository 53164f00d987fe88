// The tags of one line of the current format (tvXMLParser.h), handed to a sink in the order they
// stand: what the document reader builds its nodes from, and what readers that go through a
// document line by line (without keeping its nodes) use alike.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

class TtvXMLTagSink {
public:
    virtual ~TtvXMLTagSink() = default;
    virtual void StartTag(QStringView name) = 0;
    // An attribute of the tag last started, its value with the entities replaced
    virtual void Attribute(QStringView name, const QString& value) = 0;
    // The end of the element last started ("</NAME>" or "<NAME/>"); false when no element is
    // open, which makes the line malformed
    virtual bool EndTag() = 0;
};

// Reads the tags of `line` (trimmed, not empty). No tag spans lines: a tag that is not ended on
// its line, an attribute without a quoted value and an end tag without an open element raise
// EtvXMLParseError "Line '<line>' is not a well-formed tag line."; text between tags is dropped.
void tvReadTagLine(QStringView line, TtvXMLTagSink& sink);
