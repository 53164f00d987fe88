// The bodies of TGrantableT (uIBFGrantee.h), included only by the module unit that instantiates it.
#pragma once

#include "uIBFGrantee.h"
#include "uKLR_CatalogueRead.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

// Answers who holds privileges on a catalogue object by running one query and turning its rows
// into grantee objects that write the GRANT text. GetGrantStatements fills m_grantees on its first
// call, with GranteesByName joining rows of the same name, and later calls reuse that list. A null
// list therefore means not read yet, while an empty one means read and nobody found. The
// destructor releases the text list and then the grantees, which this object owns.
template <class Base, class Grantee>
TGrantableT<Base, Grantee>::~TGrantableT() {
    m_grantStatements.reset();
    m_grantees.reset();
}

template <class Base, class Grantee>
Grantee* TGrantableT<Base, Grantee>::GranteesByName(const QString& name) const {
    if (!m_grantees) return nullptr;
    for (const auto& g : *m_grantees)
        if (g->GetName() == name) return g.get();
    return nullptr;
}

template <class Base, class Grantee>
KStringList* TGrantableT<Base, Grantee>::GetGrantStatements() {
    if (!m_grantees) {
        // The list must exist before the read, because GranteesByName searches it while rows are
        // still arriving.
        m_grantees = std::make_unique<std::vector<std::unique_ptr<Grantee>>>();
        TKLR_Cursor* q = this->Getq();
        KLR_ReadCommitted(
            [&] {
                q->GetSQL().SetText(QStringLiteral("select RDB$USER, RDB$PRIVILEGE, RDB$USER_TYPE, RDB$GRANT_OPTION from RDB$USER_PRIVILEGES "
                                                   "where RDB$RELATION_NAME = :klr_object order by RDB$USER descending"));
                q->SetParamAsStringByName(QStringLiteral("klr_object"), GetName());
                q->Open();
                while (!q->GetEof()) {
                    // Functions, packages and other receivers the family has no grantee kind for
                    const int kind = q->FieldIsNull(2) ? -1 : q->GetFieldAsInteger(2);
                    // A null kind was turned into -1 above, so such a row is skipped here like an
                    // unknown kind.
                    if (IBFIsKnownGranteeKind(kind)) {
                        const QString user = IBSTrimmedField(q, 0);
                        Grantee* grantee = GranteesByName(user);
                        if (!grantee) {
                            m_grantees->push_back(std::make_unique<Grantee>(this->GetSchema(), user, IntToGranteeType(kind)));
                            grantee = m_grantees->back().get();
                        }
                        grantee->AddPrivilege(GetName(), IBSTrimmedField(q, 1), !q->FieldIsNull(3) && q->GetFieldAsInteger(3) != 0);
                    }
                    q->Next();
                }
            },
            [this] { this->CloseAndCommit(); },
            [this] { this->CloseAndRollback(); },
            [&] {
                // Read again by the next call rather than answered in part
                m_grantees.reset();
            });
    }
    if (!m_grantStatements) m_grantStatements = std::make_unique<KStringList>();
    // The list is reused, so a pointer from an earlier call shows the new content after this one.
    m_grantStatements->Clear();
    for (const auto& g : *m_grantees) m_grantStatements->AddStrings(*g->GetGrantStatements(stAll, GetName()));
    return m_grantStatements.get();
}
