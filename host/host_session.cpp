// The host's connection to the service object.
#include "host/host_session.h"

#include "framework/data/keystone_ini.h"
#include "framework/data/libstrs.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/automation.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/forms.h"

namespace kz {

// The connection is released through TObject::Free rather than delete.
void THostSession::ConnectionDeleter::operator()(TSocketConnection* c) const {
    TObject::Free(c);
}

THostSession::THostSession() {
    // Program forms made in this process are hosted by it.
    Application()->HostsPrograms = true;
}

THostSession::~THostSession() {
    // Dropping the last reference to the session signs out and disconnects.
    Shutdown();
}

void THostSession::Shutdown() {
    // Running programs may still call the service while they close.
    ownLauncher_.reset();
    // The host session ends: so does its ticket, for the programs' connections too.
    if (connected_ && !ticket_.empty()) {
        // Sign-out is sent only when a connection is up and a ticket exists.
        try {
            service_.Call(protocol::kSignOut);
        } catch (const std::exception&) {
            // The ticket expires by itself; a server gone away cannot be told.
        }
    }
    // With the ticket gone, a later Connect without a password fails with "has not signed in".
    ticket_.clear();
    signedInUser_.clear();
    Disconnect();
}

// A launcher that was set wins; otherwise one plug-in launcher is made on first use and reused.
IProgramLauncher* THostSession::Launcher() {
    if (launcher_) return launcher_;
    if (!ownLauncher_) ownLauncher_ = std::make_unique<TPluginLauncher>(ProgramFolders());
    return ownLauncher_.get();
}

bool THostSession::Connect(const std::string& user, const std::string& company,
                           const std::optional<std::string>& password) {
    // Disconnecting first means a failed reconnect leaves no earlier service behind.
    Disconnect();
    std::string host;
    int port = 211;
    bool useTls = false;
    std::string caFile;
    {
        TKeystoneIniC ini;
        // A read error or an empty server list raises, which RunHost reports as an unreachable
        // server.
        if (!ini.ErrorCode.empty() || ini.ServerList.IsEmpty())
            throw Exception("No application server is configured in \"KeystoneC.ini\"" +
                            (ini.ErrorCode.empty() ? std::string() : " (" + ini.ErrorCode + ")"));
        // Only the first server is used: element {0,0} holds its address and {1,0} its port.
        host = VarToStr(ini.ServerList.GetElement({0, 0}));
        port = ini.ServerList.GetElement({1, 0}).AsInteger();
        useTls = ini.UseTls;
        caFile = ini.TlsCaFile;
        std::string language = LanguageCodeOf(ini.UICodePage);
        // A code page with no language code falls back to "CHS".
        Language = language.empty() ? "CHS" : language;
        ConfigDir = ini.IniDir;
    }
    if (IsLocalHost(host)) {
        service_ = CreateOleObject(protocol::service::kProgId);
    } else {
        connection_.reset(new TSocketConnection(nullptr));
        connection_->Address = host;
        connection_->Port = port;
        connection_->ServerName = protocol::service::kProgId;
        connection_->UseTls = useTls;
        connection_->TlsCaFile = caFile;
        // Open may raise; the exception leaves Connect with connected_ still false.
        connection_->Open();
        service_ = connection_->AppServer();
    }
    // On refusal the service and connection are dropped, while connected_ stays false, so
    // Service() keeps raising.
    if (!SignIn(user, password)) {
        service_ = Variant();
        connection_.reset();
        return false;
    }
    std::vector<Variant> args{user, company, Variant()};
    // The third argument is an out argument: the server writes the company database into it, and
    // it is read below.
    int32_t code = service_.Call(protocol::service::kConnect, args).AsInteger();
    if (code != crOk) {
        lastError_ = "The server refused user '" + user + "' for company '" + company + "' (code " +
                     std::to_string(code) + ")";
        service_ = Variant();
        connection_.reset();
        return false;
    }
    UserID = user;
    CompanyID = company;
    CompanyDB = VarToStr(args[protocol::service::kConnectCompanyDBArg]);
    lastError_.clear();
    connected_ = true;
    return true;
}

bool THostSession::SignIn(const std::string& user, const std::optional<std::string>& password) {
    if (!password) {
        // Without a password, the ticket serves only the user it was issued to, compared
        // case-insensitively by SameText.
        if (ticket_.empty() || !SameText(user, signedInUser_)) {
            lastError_ = "User '" + user + "' has not signed in";
            return false;
        }
        int32_t code = service_.Call(protocol::kUseTicket, {Variant(ticket_)}).AsInteger();
        if (code == siOk) return true;
        lastError_ = "The sign-in of user '" + user + "' is no longer valid (code " +
                     std::to_string(code) + "): sign in again";
        return false;
    }
    // The array reaches saTicket so the server has a slot to write the new ticket into.
    std::vector<Variant> args(protocol::saTicket + 1);
    args[protocol::saUser] = Variant(user);
    args[protocol::saPassword] = Variant(*password);
    int32_t code = service_.Call(protocol::kSignIn, args).AsInteger();
    if (code != siOk) {
        // Too many failures and a disabled user get their own messages; any other refusal code
        // reads as an unknown user or wrong password.
        lastError_ = code == siTooManyFailures ? "Too many failed sign-ins for user '" + user +
                                                     "': wait a little and try again"
                     : code == siUserDisabled ? "User '" + user + "' may not sign in"
                                              : "Unknown user or wrong password";
        return false;
    }
    ticket_ = VarToStr(args[protocol::saTicket]);
    signedInUser_ = user;
    return true;
}

void THostSession::Disconnect() {
    connected_ = false;
    service_ = Variant();
    connection_.reset();
}

const Variant& THostSession::Service() const {
    // Raises until a Connect has succeeded, and again after Disconnect or Shutdown.
    if (!connected_) throw EOleError("The work center is not connected: call Connect first");
    return service_;
}

}  // namespace kz
