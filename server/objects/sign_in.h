// Sign-in: passwords kept only as slow salted hashes, tickets that let the connections of one
// host session present a sign-in made once, and the pause that follows repeated failures.
//
// Tables (both engines): KZPASSWORD (USER_ID, PASSWORD_HASH) holds the hashes, KZSIGNIN
// (TICKET_HASH, USER_ID, ISSUED) the tickets, stored as hashes too so that a copy of the
// database does not sign anybody in. Client statements can read neither.
#pragma once

#include <cstdint>
#include <string>

#include "framework/data/server_protocol.h"

namespace kz {

class IServerDatabase;

// How long a ticket stays valid after it was issued.
constexpr int64_t kTicketLifetimeSeconds = 12 * 60 * 60;

// The stored form of a password (libsodium's Argon2id string: algorithm, salt and cost).
// Raises Exception for an empty password.
std::string HashPassword(const std::string& password);
// Whether password matches a stored form; false for a damaged one.
bool PasswordMatches(const std::string& stored, const std::string& password);

// Sets (or replaces) the password of an existing user. Raises Exception when the user is unknown
// or the password empty.
void SetUserPassword(IServerDatabase& db, const std::string& user, const std::string& password);

// Checks user and password; on success issues a ticket and returns the user id as stored in
// user. Failures of one user name slow down: after three in a row each further attempt must
// wait (1 s, doubling up to a minute), and answers siTooManyFailures until then.
TSignInResult SignInUser(IServerDatabase& db, std::string& user, const std::string& password,
                         std::string& ticket);
// The user a valid ticket was issued to; siRefused when unknown or expired.
TSignInResult UserOfTicket(IServerDatabase& db, const std::string& ticket, std::string& user);
// A ticket for a user whose identity the caller has established by its own means (the
// administrator's tools and tests); never reachable from a client.
std::string IssueTicket(IServerDatabase& db, const std::string& user);
// Ends a ticket (sign-out).
void RevokeTicket(IServerDatabase& db, const std::string& ticket);
// Forgets the failure counts (tests).
void ResetSignInFailures();

}  // namespace kz
