// THostSession: what the host manager and the services it hands out share: the connection to
// the service object of the application server, the signed-in user and company, the message
// language, the lookup picker and the program launcher.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/server_protocol.h"
#include "host/lookup_picker.h"
#include "host/program_launcher.h"
#include "platform/rtl/variant.h"

namespace kz {

class TSocketConnection;

class THostSession {
  public:
    THostSession();
    ~THostSession();
    THostSession(const THostSession&) = delete;
    THostSession& operator=(const THostSession&) = delete;

    // Connects the service object as the client does (the first server of "KeystoneC.ini":
    // 127.0.0.1 creates it in process, any other address dials it), signs the user in and
    // logs on to the company. With a password the user signs in anew; without one the ticket
    // of this host session's sign-in serves, for the same user only. False with LastError()
    // when the server refuses the user, the password or the company; raises Exception when no
    // server can be reached.
    bool Connect(const std::string& user, const std::string& company,
                 const std::optional<std::string>& password = std::nullopt);
    void Disconnect();
    // Closes the programs the launcher started, then disconnects.
    void Shutdown();
    bool Connected() const { return connected_; }
    const std::string& LastError() const { return lastError_; }

    // The service object; raises EOleError before Connect succeeded.
    const Variant& Service() const;

    // The ticket of the sign-in, which the programs' own server connections present, and the
    // user it was issued to; both stay while the host session lasts.
    const std::string& Ticket() const { return ticket_; }
    const std::string& SignedInUser() const { return signedInUser_; }

    std::string UserID;
    std::string CompanyID;
    std::string CompanyDB;
    // "CHS", "CHT" or "ENG", from the user-interface code page of the client setting file.
    std::string Language = "CHS";
    // The folder of the client setting file: the user's files go below it (c_data/<user>).
    std::string ConfigDir;

    // Replaceable services; the session's own scripted picker and the plug-in launcher
    // serve until others are set.
    ILookupPicker* Picker() const { return picker_; }
    void SetPicker(ILookupPicker* picker) { picker_ = picker ? picker : &scriptedPicker_; }
    TScriptedPicker& ScriptedPicker() { return scriptedPicker_; }
    // The launcher set, else a plug-in launcher over the installation's program folders.
    IProgramLauncher* Launcher();
    void SetLauncher(IProgramLauncher* launcher) { launcher_ = launcher; }

    // Help requests, recorded in order: there is no help system to show them. A headless
    // run reports each as it comes (OnHelp).
    struct HelpRequest {
        std::string Program;
        std::string Keyword;
    };
    std::vector<HelpRequest> HelpRequests;
    std::function<void(const HelpRequest&)> OnHelp;

  private:
    // Signs in with the password, or presents the ticket when there is none.
    bool SignIn(const std::string& user, const std::optional<std::string>& password);
    struct ConnectionDeleter {
        void operator()(TSocketConnection* c) const;
    };
    std::unique_ptr<TSocketConnection, ConnectionDeleter> connection_;
    Variant service_;
    bool connected_ = false;
    std::string lastError_;
    std::string ticket_;
    std::string signedInUser_;
    TScriptedPicker scriptedPicker_;
    ILookupPicker* picker_ = &scriptedPicker_;
    std::unique_ptr<IProgramLauncher> ownLauncher_;
    IProgramLauncher* launcher_ = nullptr;
};

}  // namespace kz
