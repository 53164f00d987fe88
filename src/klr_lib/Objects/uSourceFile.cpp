#include "uSourceFile.h"

#include "tvXMLParser.h"

TtvXMLNode* KLR_SourceFileElement(TtvXMLFile& file, const QString& tag, int schemaType) {
    TtvXMLNode* top = file.NodeByTagname(tag);
    if (!top) return nullptr;
    TtvXMLAttribute* type = top->AttributeByName(QStringLiteral("SCHEMA_TYPE"));
    return type && type->GetAsInteger() == schemaType ? top : nullptr;
}
