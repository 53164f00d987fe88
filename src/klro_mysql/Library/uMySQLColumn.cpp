#include "uMySQLColumn.h"

#include <QtCore/QRegularExpression>

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_MessageList.h"
#include "uMySQLSchema.h"

using namespace klrmy;

bool MyCol_LengthEditable(TKLR_Datatype datatype) { return DT_LENGTH_EDITABLE.Contains(datatype); }
bool MyCol_ScaleEditable(TKLR_Datatype datatype) { return DT_SCALE_EDITABLE.Contains(datatype); }

namespace {

QString Between(const QString& text, QChar open, QChar close) {
    const int a = text.indexOf(open);
    if (a < 0) return QString();
    const int b = text.indexOf(close, a + 1);
    return b < 0 ? text.mid(a + 1) : text.mid(a + 1, b - a - 1);
}

// The values of "enum('a','b')": comma-separated items in single quotes, a doubled quote inside
// standing for one
QStringList EnumValues(const QString& rest) {
    QStringList values;
    const int open = rest.indexOf(QLatin1Char('('));
    if (open < 0) return values;
    QString item;
    bool quoted = false;
    for (int i = open + 1; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (quoted) {
            if (c == QLatin1Char('\'')) {
                if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('\'')) {
                    item += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                item += c;
            }
        } else if (c == QLatin1Char('\'')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            values << item;
            item.clear();
        } else if (c == QLatin1Char(')')) {
            values << item;
            return values;
        }
    }
    values << item;
    return values;
}

// "current_timestamp", "CURRENT_TIMESTAMP()", "current_timestamp(3)" and "now()" alike
bool IsCurrentTimestamp(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("current_timestamp") || v.startsWith(QLatin1String("current_timestamp(")) ||
           v.startsWith(QLatin1String("now("));
}

bool IsPlainLiteral(const QString& v) {
    static const QRegularExpression literal(QStringLiteral("^(?:'.*'|[-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?|[bBxX]'[^']*'|0[xX][0-9a-fA-F]+|0[bB][01]+)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return literal.match(v).hasMatch();
}

TMySQLSchema* MySchema(IKLR_Schema* schema) { return schema ? dynamic_cast<TMySQLSchema*>(schema->GetImplementor()) : nullptr; }

bool SchemaFeature(IKLR_Schema* schema, int feature) {
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsFeature(feature);
}

}  // namespace

QString MySQLDefaultFromCatalogue(const QString& sqlDefault) {
    const QString v = sqlDefault.trimmed();
    if (v.isEmpty() || v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return QString();
    if (IsPlainLiteral(v) || IsCurrentTimestamp(v) || v.startsWith(QLatin1Char('('))) return v;
    return QLatin1Char('(') + v + QLatin1Char(')');
}

TMySQLColumn::TMySQLColumn() = default;
TMySQLColumn::~TMySQLColumn() = default;

IKLR_Schema* TMySQLColumn::GetCurrentSchema() { return m_relation ? m_relation->GetCurrentSchema() : nullptr; }

void TMySQLColumn::Changed() {
    TMySQLObject::Changed();
    if (m_relation && !IsLoading()) m_relation->Changed();
}

void TMySQLColumn::Loaded() {
    TMySQLObject::Loaded();
    m_oldDefault = m_default;
    m_oldName = GetName();
    m_oldPrimaryKey = m_primaryKey;
}

QString TMySQLColumn::DelimitedName(const QString& name) {
    IKLR_Schema* schema = GetCurrentSchema();
    return schema ? schema->GetObjectDelimitedName(name, false) : MySQLDelimitedName(name);
}

#define KLR_MY_SET(field, value) \
    if (field == value) return;  \
    field = value;               \
    Changed();

void TMySQLColumn::SetDatatype(TKLR_Datatype value) {
    if (m_datatype != value) {
        m_rawType.clear();
        m_displayWidth.clear();
    }
    KLR_MY_SET(m_datatype, value)
}
void TMySQLColumn::SetNotNULL(bool value) { KLR_MY_SET(m_notNull, value) }
void TMySQLColumn::SetUnsigned(bool value) { KLR_MY_SET(m_unsigned, value) }
void TMySQLColumn::SetZeroFill(bool value) { KLR_MY_SET(m_zeroFill, value) }
void TMySQLColumn::SetBinary(bool value) { KLR_MY_SET(m_binary, value) }
void TMySQLColumn::SetLength(const QString& value) { KLR_MY_SET(m_length, value) }
void TMySQLColumn::SetScale(const QString& value) { KLR_MY_SET(m_scale, value) }
void TMySQLColumn::SetDefault(const QString& value) { KLR_MY_SET(m_default, value) }
void TMySQLColumn::SetCollation(const QString& value) { KLR_MY_SET(m_collation, value) }
void TMySQLColumn::SetOnUpdate(const QString& value) { KLR_MY_SET(m_onUpdate, value) }
void TMySQLColumn::SetComputedBy(const QString& value) { KLR_MY_SET(m_generated, value) }
void TMySQLColumn::SetComment(const QString& value) { KLR_MY_SET(m_comment, value) }
void TMySQLColumn::SetGeneratedStored(bool value) { KLR_MY_SET(m_generatedStored, value) }
void TMySQLColumn::SetColumnCheck(const QString& value) { KLR_MY_SET(m_check, value) }
void TMySQLColumn::SetDisplayWidth(const QString& value) { KLR_MY_SET(m_displayWidth, value) }

#undef KLR_MY_SET

void TMySQLColumn::SetAutoInc(bool value) {
    if (m_autoInc == value) return;
    m_autoInc = value;
    if (value && IsNew()) {
        m_primaryKey = true;
        m_notNull = true;
    }
    Changed();
}

void TMySQLColumn::SetPrimaryKey(bool value) {
    if (m_primaryKey == value) return;
    m_primaryKey = value;
    if (IsNew()) {
        if (!value) m_autoInc = false;
        else m_notNull = true;
    }
    Changed();
}

void TMySQLColumn::SetCharacterSet(const QString& value) {
    if (m_characterSet != value) {
        m_characterSet = value;
        Changed();
    }
    if (value.isEmpty() || !m_collation.startsWith(value, Qt::CaseInsensitive)) m_collation.clear();
}

void TMySQLColumn::SetEnumValues(const KStringList& values) {
    const auto trimmed = [](const KStringList& l) {
        QStringList r;
        for (const QString& s : l) r << s.trimmed();
        return r;
    };
    if (trimmed(values) == trimmed(m_values)) return;
    m_values.Assign(values);
    Changed();
}

void TMySQLColumn::SetFieldTypeString(const QString& typeName) {
    SetDatatype(KLR_StringToDataType(typeName, GetCurrentSchema()));
    if (m_datatype == dtNChar || m_datatype == dtNVarChar) {
        m_characterSet = QStringLiteral("utf8");
        m_collation.clear();
    }
}

void TMySQLColumn::ParseTypeText(const QString& typeText) {
    const QString full = typeText.trimmed();
    const QString lower = full.toLower();
    QString base, rest;
    const int paren = lower.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        base = lower.left(paren);
        rest = lower.mid(paren);
    } else {
        const int blank = lower.indexOf(QLatin1Char(' '));
        base = blank < 0 ? lower : lower.left(blank);
    }
    base = base.trimmed();
    // BINARY(n) is the server's fixed-length byte string
    SetDatatype(base == QLatin1String("binary") ? dtBinary : KLR_StringToDataType(base, GetCurrentSchema()));
    if (m_datatype == dtUnknown) {
        // Kept as the server wrote it, so that the statements give the column back unchanged
        m_rawType = full;
        return;
    }
    if (m_datatype == dtSet || m_datatype == dtEnum) {
        // The values keep their case: read from the text as given
        KStringList values(EnumValues(full.mid(paren)));
        SetEnumValues(values);
    } else if (rest.contains(QLatin1Char('('))) {
        if (m_datatype == dtDecimal || m_datatype == dtNumeric || m_datatype == dtFloat32 || m_datatype == dtDouble) {
            const QString inner = Between(rest, QLatin1Char('('), QLatin1Char(')'));
            const int comma = inner.indexOf(QLatin1Char(','));
            SetLength(comma < 0 ? inner : inner.left(comma));
            SetScale(comma < 0 ? QString() : inner.mid(comma + 1));
        } else {
            SetLength(Between(rest, QLatin1Char('('), QLatin1Char(')')));
            // An integer's is its display width, as the server holds it
            if (IntTypes.Contains(m_datatype)) SetDisplayWidth(m_length);
        }
    }
    SetUnsigned(lower.contains(QLatin1String("unsigned")));
    SetZeroFill(lower.contains(QLatin1String("zerofill")));
    SetBinary(lower.contains(QLatin1String("binary")));
}

QString TMySQLColumn::GetDatatypeStringFull() {
    if (m_datatype == dtUnknown && !m_rawType.isEmpty()) return m_rawType;
    IKLR_Schema* schema = GetCurrentSchema();
    QString name = KLR_DatatypeToString(m_datatype, schema, 0);
    if (IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr) {
        const QString own = options->DatatypeString(m_datatype);
        if (!own.isEmpty()) name = own;
    }
    if (!m_scale.isEmpty() && (m_datatype == dtDecimal || m_datatype == dtNumeric))
        return QStringLiteral("%1(%2, %3)").arg(name, m_length, m_scale);
    if (DT_LENGTH_EDITABLE.Contains(m_datatype) && !m_length.isEmpty()) return QStringLiteral("%1(%2)").arg(name, m_length);
    // The display width the server holds (tinyint(1) is not tinyint(4)), the digits of a float
    if (IntTypes.Contains(m_datatype) && !m_displayWidth.isEmpty()) return QStringLiteral("%1(%2)").arg(name, m_displayWidth);
    if (FloatTypes.Contains(m_datatype) && !m_length.isEmpty())
        return m_scale.isEmpty() ? QStringLiteral("%1(%2)").arg(name, m_length) : QStringLiteral("%1(%2,%3)").arg(name, m_length, m_scale);
    // Newer servers take the length of a time type as its fractional seconds, not a display width:
    // leaving it out would cut the stored values
    if ((m_datatype == dtTime || m_datatype == dtDateTime || m_datatype == dtTimeStamp) && !m_length.isEmpty()) {
        auto* my = MySchema(schema);
        if (my && my->NewerThan51) return QStringLiteral("%1(%2)").arg(name, m_length);
    }
    return name;
}

QString TMySQLColumn::GetCreateSQL() {
    IKLR_Schema* schema = GetCurrentSchema();
    TMySQLSchema* my = MySchema(schema);
    const bool feature1 = SchemaFeature(schema, 1);
    int width = 0;
    if (m_relation) {
        TKLR_InterfaceList* columns = m_relation->GetColumns();
        for (int i = 0; i < columns->Count(); ++i) width = std::max<int>(width, DelimitedName(columns->Get(i)->GetName()).size());
    }
    QString type = GetDatatypeStringFull();
    if (m_datatype == dtSet || m_datatype == dtEnum) {
        QStringList quoted;
        for (const QString& v : m_values) quoted << MySQLStringLiteral(v);
        type += QLatin1Char('(') + quoted.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    QString charset, collate, binary, unsignedPart, zeroFill, notNull, defaultPart, autoInc;
    if (DT_CHARSET_SUPPORTED.Contains(m_datatype) && feature1 && !m_characterSet.isEmpty())
        charset = QStringLiteral("CHARACTER SET ") + m_characterSet + QLatin1Char(' ');
    if ((DT_CHARSET_SUPPORTED.Contains(m_datatype) || DT_COLLATION_SUPPORTED.Contains(m_datatype)) && feature1 &&
        !m_characterSet.isEmpty() && !m_collation.isEmpty())
        collate = QStringLiteral("COLLATE ") + m_collation + QLatin1Char(' ');
    // With a collation the binary collation says it; BINARY after COLLATE is refused
    if ((m_datatype == dtChar || m_datatype == dtVarChar) && m_binary && collate.isEmpty()) binary = QStringLiteral("BINARY ");
    const bool numerical = IntTypes.Contains(m_datatype) || FloatTypes.Contains(m_datatype);
    if (numerical && m_unsigned) unsignedPart = QStringLiteral("UNSIGNED ");
    if (numerical && m_zeroFill) zeroFill = QStringLiteral("ZEROFILL ");
    if (m_notNull) notNull = QStringLiteral("NOT NULL ");
    const QString comment = m_comment.isEmpty() ? QString() : QStringLiteral(" COMMENT ") + MySQLStringLiteral(m_comment);
    const QString check = m_check.isEmpty() ? QString() : QStringLiteral(" CHECK (") + m_check + QLatin1Char(')');
    if (!m_generated.isEmpty()) {
        // A generated column takes no default, no AUTO_INCREMENT and no ON UPDATE
        const QString generated = QStringLiteral("GENERATED ALWAYS AS (") + m_generated + QStringLiteral(") ") +
                                  (m_generatedStored ? QStringLiteral("STORED ") : QStringLiteral("VIRTUAL "));
        const QString name = DelimitedName(GetName());
        return (name.leftJustified(width) + QLatin1Char(' ') + type + QLatin1Char(' ') + charset + collate + unsignedPart + zeroFill +
                generated + notNull)
                   .trimmed() +
               comment + check;
    }
    if (!m_default.isEmpty()) {
        // (an expression in parentheses is the server's own, as DEFAULT (CURRENT_DATE))
        QString value = m_default;
        const bool quote = !IsCurrentTimestamp(value) && value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0 &&
                           !value.startsWith(QLatin1Char('\'')) && !value.startsWith(QLatin1Char('(')) &&
                           (CharTypes.Contains(m_datatype) || m_datatype == dtSet || m_datatype == dtEnum ||
                            DateTimeTypes.Contains(m_datatype));
        if (quote) value = MySQLStringLiteral(value);
        defaultPart = QStringLiteral("DEFAULT ") + value + QLatin1Char(' ');
    } else if (m_notNull && !m_autoInc && !BlobTypes.Contains(m_datatype) && !TextBlobTypes.Contains(m_datatype) &&
               m_datatype == dtTimeStamp && my && my->Version >= v41x && !my->ExplicitDefaultsForTimestamp) {
        defaultPart = QStringLiteral("DEFAULT CURRENT_TIMESTAMP ");
    }
    if (!m_onUpdate.isEmpty()) defaultPart += m_onUpdate + QLatin1Char(' ');
    if (m_autoInc) autoInc = QStringLiteral("AUTO_INCREMENT ");
    const QString name = DelimitedName(GetName());
    QString text = name.leftJustified(width) + QLatin1Char(' ') + type + QLatin1Char(' ') + charset + collate + binary +
                   unsignedPart + zeroFill + notNull + defaultPart + autoInc;
    return text.trimmed() + comment + check;
}

QString TMySQLColumn::GetAlterSQL() { return QStringLiteral("CHANGE ") + DelimitedName(m_oldName) + QLatin1Char(' ') + GetCreateSQL(); }

QString TMySQLColumn::GetDefaultDefaultValue() {
    if ((CharTypes.Contains(m_datatype) && !TextBlobTypes.Contains(m_datatype)) || m_datatype == dtSet) return QStringLiteral("''");
    if (IntTypes.Contains(m_datatype) || FloatTypes.Contains(m_datatype)) return QStringLiteral("0");
    switch (m_datatype) {
    case dtEnum: return m_values.IsEmpty() ? QString() : MySQLStringLiteral(m_values[0]);
    case dtDate: return QStringLiteral("'0000-00-00'");
    case dtTime: return QStringLiteral("'00:00:00'");
    case dtDateTime: return QStringLiteral("'0000-00-00 00:00:00'");
    case dtTimeStamp: return QStringLiteral("CURRENT_TIMESTAMP");
    case dtYear: return QStringLiteral("'0000'");
    default: return QString();
    }
}

void TMySQLColumn::AssignFrom(TMySQLColumn& o) {
    m_values.Assign(o.m_values);
    m_unsigned = o.m_unsigned;
    m_zeroFill = o.m_zeroFill;
    m_binary = o.m_binary;
    m_datatype = o.m_datatype;
    m_rawType = o.m_rawType;
    m_notNull = o.m_notNull;
    m_primaryKey = o.m_primaryKey;
    m_length = o.m_length;
    m_scale = o.m_scale;
    m_default = o.m_default;
    m_autoInc = o.m_autoInc;
    m_characterSet = o.m_characterSet;
    m_collation = o.m_collation;
    m_onUpdate = o.m_onUpdate;
    m_generated = o.m_generated;
    m_generatedStored = o.m_generatedStored;
    m_comment = o.m_comment;
    m_check = o.m_check;
    m_displayWidth = o.m_displayWidth;
}

IKLR_BaseInterface* TMySQLColumn::Copy() {
    auto* copy = new TMySQLColumn();
    copy->Loading();
    copy->AssignName(GetName());
    copy->SetOwnerName(GetOwnerName());
    copy->AssignFrom(*this);
    copy->Loaded();
    return copy;
}

void TMySQLColumn::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    auto* other = copy ? dynamic_cast<TMySQLColumn*>(copy->GetImplementor()) : nullptr;
    if (!other) return;
    AssignFrom(*other);
}

TMessageList* TMySQLColumn::SaveMessages() {
    TMySQLObject::SaveMessages();
    const QString prefix = QStringLiteral("Column \"") + GetName() + QLatin1Char('"');
    const auto toInt = [](const QString& s, int fallback) {
        bool ok = false;
        const int v = s.toInt(&ok);
        return ok ? v : fallback;
    };
    // A view's column is a name in its column clause: the server takes its type from the query
    if (m_relation && Supports<IKLR_View>(m_relation)) return Messages();
    if (m_datatype == dtUnknown && m_rawType.isEmpty()) AddMessage(mlError, prefix + QStringLiteral(" has no datatype specified."));
    if ((m_datatype == dtChar || m_datatype == dtVarChar) && toInt(m_length, 0) > 255) {
        if (SchemaFeature(GetCurrentSchema(), 2))
            AddMessage(mlWarning, prefix + QStringLiteral(" has a length longer than 255 and will be converted to TEXT."));
        else
            AddMessage(mlError, prefix + QStringLiteral(" cannot be longer than 255."));
    }
    if (m_datatype == dtChar || m_datatype == dtVarChar || m_datatype == dtCString || m_datatype == dtNChar ||
        m_datatype == dtNVarChar) {
        bool ok = false;
        m_length.toInt(&ok);
        if (!ok) AddMessage(mlError, prefix + QStringLiteral(" has no (valid) length specified."));
    }
    if ((m_datatype == dtSet || m_datatype == dtEnum) && m_values.IsEmpty())
        AddMessage(mlError, prefix + QStringLiteral(" of type SET/ENUM has no \"possible values\" entered."));
    if (m_datatype == dtBit && toInt(m_length, 1) > 64)
        AddMessage(mlError, prefix + QStringLiteral(" of type BIT cannot have a longer length than 64."));
    if (m_datatype == dtSet || m_datatype == dtEnum) {
        QStringList seen;
        for (const QString& v : m_values) {
            if (seen.contains(v, Qt::CaseInsensitive)) {
                AddMessage(mlWarning, prefix + QStringLiteral(" has duplicate \"possible values\" for datatype SET/ENUM."));
                break;
            }
            seen << v;
        }
    }
    return Messages();
}
