// What the shared procedure page needs of a module's own procedure, parameter and domain classes
// beyond the object interfaces (TIBFProcedureAccess): the family page and its parameter grids hold
// one such access and never name a module class. TIBFProcedureAccessT (uIBFProcedureAccessImpl.h)
// is the one implementation, over a module's kinds record; each module instantiates it once.
//
// A kinds record names Procedure, Parameter, Domain, Iface (the module's stored-procedure
// interface), Column (its column interface, for the character set of a dropped column), Parser
// (its procedure-language parser), Checker (its syntax checker) and Schema with AsSchema(iface),
// and gives NameMaskInputs(schema, upperCaseOption).
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "uIBEditorMasks.h"
#include "uKLR_DBTypes.h"

class IKLR_BaseInterface;
class IKLR_RoutineParameter;
class IKLR_Schema;
class IKLR_SyntaxChecker;
class TDebugProcedure;

// One domain of the type list: its type description and name, and what a parameter takes of it
struct TIBFDomainRow {
    QString Description;
    QString Name;
    TKLR_Datatype Datatype = dtUnknown;
    QString Length;
    QString Scale;
};

class TIBFProcedureAccess {
public:
    virtual ~TIBFProcedureAccess() = default;

    // The module's procedure behind an object (EIntfCastError for another object), or nullptr
    virtual IKLR_BaseInterface* Attach(IKLR_BaseInterface* object) const = 0;

    // The parameters of one direction
    virtual int Count(IKLR_BaseInterface* procedure, bool output) const = 0;
    virtual IKLR_RoutineParameter* Parameter(IKLR_BaseInterface* procedure, bool output, int row) const = 0;
    // Exchanges two parameters of one direction in their list
    virtual void Swap(IKLR_BaseInterface* procedure, bool output, int a, int b) const = 0;
    // A new parameter of the direction, marked new and added to the procedure
    virtual IKLR_RoutineParameter* NewParameter(IKLR_BaseInterface* procedure, bool output) const = 0;
    // A new parameter of the direction taking a column's or a parameter's type, name, length, scale
    // and character set; nullptr (nothing added) for another object
    virtual IKLR_RoutineParameter* ParameterFrom(IKLR_BaseInterface* procedure, bool output, IKLR_BaseInterface* item) const = 0;
    virtual void RemoveParameter(IKLR_BaseInterface* procedure, IKLR_RoutineParameter* parameter) const = 0;

    // What the grids show beyond the routine-parameter interface
    virtual bool LengthEditable(IKLR_RoutineParameter* parameter) const = 0;
    virtual bool ScaleEditable(IKLR_RoutineParameter* parameter) const = 0;
    virtual bool CharacterSetPossible(IKLR_RoutineParameter* parameter) const = 0;
    virtual QString CharacterSet(IKLR_RoutineParameter* parameter) const = 0;
    virtual void SetCharacterSet(IKLR_RoutineParameter* parameter, const QString& value) const = 0;
    virtual void SetParameterNumber(IKLR_RoutineParameter* parameter, int number) const = 0;

    // The source: the body as the procedure holds it, the full-text mode's text, and the
    // pane's text made the procedure's source without counting as a change of a clean procedure
    virtual QString Body(IKLR_BaseInterface* procedure) const = 0;
    virtual QString FullText(IKLR_BaseInterface* procedure, const QString& body) const = 0;
    virtual void LoadSource(IKLR_BaseInterface* procedure, const QString& text, bool fullText) const = 0;

    // The schema's domains in its order
    virtual std::vector<TIBFDomainRow> Domains(IKLR_Schema* schema) const = 0;
    // The module's parser, given the schema and the procedure's parameters, reset
    virtual std::unique_ptr<TDebugProcedure> Parser(IKLR_Schema* schema, IKLR_BaseInterface* procedure) const = 0;
    // A new syntax checker of the procedure (the caller's reference)
    virtual IKLR_SyntaxChecker* SyntaxChecker(IKLR_BaseInterface* procedure) const = 0;
    // The inputs of the name mask of a schema
    virtual TIBNameMaskInputs NameMaskInputs(IKLR_Schema* schema, bool upperCaseOption) const = 0;
};
