// A catalogue read in a transaction of its own, as the schema's loaders, the registration's file
// lists and the monitor windows run it: the read runs, then `commit` (the owner closes its query
// and commits); a read or commit that fails runs `rollback` (a failing rollback is passed over),
// then `failed` (a list read in part is dropped there, so that it is read again when asked), and
// the error goes on.
//
// The short form takes an owner whose CloseAndCommit and CloseAndRollback are public (a monitor
// frame, a grantee); inside a schema or a database object, whose own are protected, the owner's
// members are handed in as callables.
#pragma once

#include <utility>

template <class Read, class Commit, class Rollback, class Failed>
void KLR_ReadCommitted(Read&& read, Commit&& commit, Rollback&& rollback, Failed&& failed) {
    try {
        std::forward<Read>(read)();
        std::forward<Commit>(commit)();
    } catch (...) {
        try {
            std::forward<Rollback>(rollback)();
        } catch (...) {
        }
        std::forward<Failed>(failed)();
        throw;
    }
}

template <class Read, class Commit, class Rollback>
void KLR_ReadCommitted(Read&& read, Commit&& commit, Rollback&& rollback) {
    KLR_ReadCommitted(std::forward<Read>(read), std::forward<Commit>(commit), std::forward<Rollback>(rollback), [] {});
}

template <class Owner, class Read>
void KLR_ReadCommitted(Owner& owner, Read&& read) {
    KLR_ReadCommitted(std::forward<Read>(read), [&owner] { owner.CloseAndCommit(); }, [&owner] { owner.CloseAndRollback(); });
}
