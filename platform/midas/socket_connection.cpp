// TSocketConnection.
#include "platform/midas/socket_connection.h"

#include "platform/rtl/automation.h"

namespace kz {

// Registers each published property and event by name; Connected is the only one given a setter
// (SetConnected), the others are bound straight to their fields.
KZ_DEFINE_CLASS(TSocketConnection, TCustomRemoteServer)
void TSocketConnection::DescribeClass(TClassBuilder<TSocketConnection>& b) {
    b.Property("Address", &TSocketConnection::Address)
        .Property("Host", &TSocketConnection::Host)
        .Property("Port", &TSocketConnection::Port)
        .Property("ServerName", &TSocketConnection::ServerName)
        .Property("ServerGUID", &TSocketConnection::ServerGUID)
        .Property("SupportCallbacks", &TSocketConnection::SupportCallbacks)
        .Property("Connected", &TSocketConnection::Connected, &TSocketConnection::SetConnected)
        .EventProperty("BeforeConnect", &TSocketConnection::BeforeConnect)
        .EventProperty("AfterConnect", &TSocketConnection::AfterConnect)
        .EventProperty("BeforeDisconnect", &TSocketConnection::BeforeDisconnect)
        .EventProperty("AfterDisconnect", &TSocketConnection::AfterDisconnect);
}

TSocketConnection::TSocketConnection(TComponent* owner) : TCustomRemoteServer(owner) {}

// The server reference is dropped before the client is closed, and any exception is swallowed so
// that destruction never throws.
TSocketConnection::~TSocketConnection() {
    try {
        if (connected_) {
            SetAppServer(Variant());
            if (client_) client_->Close();
        }
    } catch (...) {
        // Going away: the server frees what the connection held.
    }
}

bool TSocketConnection::Connected() const {
    return connected_;
}

void TSocketConnection::SetConnected(bool connected) {
    // Setting the current state again does nothing, and while the component is loading a stored
    // Connected value opens no connection.
    if (connected == connected_ || IsLoading()) return;
    if (connected) {
        BeforeConnect(this);
        if (ServerName.empty()) throw ERpcError("No server name given for the connection");
        if (Target() == "127.0.0.1") {
            SetAppServer(CreateOleObject(ServerName));
        } else {
            if (Target().empty()) throw ERpcError("No server address given for the connection");
            auto client = std::make_shared<TRpcClient>();
            client->Tls = UseTls;
            client->TlsCaFile = TlsCaFile;
            client->Connect(Target(), static_cast<uint16_t>(Port), ConnectTimeout);
            SetAppServer(client->Open(ServerName));
            // client_ is set only after Connect and Open have both succeeded; if either throws,
            // the local client goes out of scope and the component stays disconnected.
            client_ = std::move(client);
        }
        // Set only on success, so AfterConnect never runs after a failed connect.
        connected_ = true;
        AfterConnect(this);
    } else {
        BeforeDisconnect(this);
        // The server reference is released before the client closes, as in the destructor.
        SetAppServer(Variant());
        if (client_) client_->Close();
        client_.reset();
        connected_ = false;
        AfterDisconnect(this);
    }
}

}  // namespace kz
