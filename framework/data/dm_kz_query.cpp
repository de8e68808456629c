// TdmKzQuery: the query server connection, the body data set and the year-month masks.
#include "framework/data/dm_kz_query.h"

#include "platform/vcl/ww_controls.h"

#include "framework/data/server_protocol.h"
#include "platform/db/data_source.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/sysutils.h"

namespace kz {

KZ_DEFINE_CLASS(TdmKzQuery, TdmSingle)
void TdmKzQuery::DescribeClass(TClassBuilder<TdmKzQuery>& b) {
    b.Property("BodyIndexFields", &TdmKzQuery::BodyIndexFields)
        .Method("MIDASAfterDisconnect", &TdmKzQuery::MIDASAfterDisconnect)
        .Method("cdsMainAfterScroll", &TdmKzQuery::cdsMainAfterScroll);
}

TdmKzQuery::TdmKzQuery(TComponent* owner) : TdmSingle(owner) {
    MIDAS->AfterDisconnect = TNotifyEvent(this, &TdmKzQuery::MIDASAfterDisconnect);
    MIDAS->Address = "127.0.0.1";
    cdsMain->AfterScroll = TDataSetNotifyEvent(this, &TdmKzQuery::cdsMainAfterScroll);

    MIDAS1 = new TSocketConnection(this);
    MIDAS1->SetName("MIDAS1");
    MIDAS1->ServerName = std::string(protocol::query::kProgId);

    cdsBody = new TwwClientDataSet(this);
    cdsBody->SetName("cdsBody");
    cdsBody->ProviderName = std::string(protocol::query::kProvider);
    cdsBody->SetRemoteServer(MIDAS1);
    cdsBody->FetchOnDemand = false;
    cdsBody->ValidateWithMask = true;

    dsBody = new TDataSource(this);
    dsBody->SetName("dsBody");
    dsBody->SetDataSet(cdsBody);
}

TdmKzQuery::~TdmKzQuery() = default;

void TdmKzQuery::AfterConnect() {
    TdmSingle::AfterConnect();
    if (!MainOpened()) return;
    // In process or over the wire, the query server signs on with the same ticket as the
    // application server; its address follows the main connection's.
    MIDAS1->Close();
    cdsBody->SetRemoteServer(MIDAS1);
    MIDAS1->Address = MIDAS->Address;
    MIDAS1->Host = MIDAS->Host;
    MIDAS1->Port = MIDAS->Port;
    MIDAS1->UseTls = MIDAS->UseTls;
    MIDAS1->TlsCaFile = MIDAS->TlsCaFile;
    MIDAS1->ObjectBroker = nullptr;
    MIDAS1->ServerName = std::string(protocol::query::kProgId);
    MIDAS1->Open();
    PresentTicket(MIDAS1);
    QueryServer = MIDAS1->AppServer();
}

void TdmKzQuery::OpenProviderDataSets() {
    for (TComponent* c : std::vector<TComponent*>(ComponentList())) {
        auto* cds = As<TClientDataSet>(c);
        if (cds && cds != cdsMainColor && cds != cdsBody && !cds->ProviderName.empty() &&
            !cds->Active())
            cds->Open();
    }
}

void TdmKzQuery::MIDASAfterDisconnect(TObject*) {
    cdsBody->Close();
    if (MIDAS1->Connected()) MIDAS1->Close();
    QueryServer = Variant();
}

void TdmKzQuery::cdsMainAfterScroll(TDataSet* DataSet) {
    TdmSingle::cdsMainAfterScroll(DataSet);
    // A body always belongs to the head record it was queried for. The head also reports a
    // scroll when its grids lay themselves out again; only a move to another record counts.
    const TBookmark at =
        cdsMain->Active() && !cdsMain->IsEmpty() ? cdsMain->GetBookmark() : TBookmark();
    if (at == headRecord_) return;
    headRecord_ = at;
    if (cdsBody->Active()) cdsBody->EmptyDataSet();
}

void TdmKzQuery::SortBody(const std::string& fieldName) {
    SortDataSet(cdsBody, fieldName, BodySortField, BodyIndexFields, "DoubleCD-1025:");
}

std::string TdmKzQuery::YearPart() const {
    switch (DateKind) {
        case 1:
        case 2:
        case 3:
            return "9999";
        case 4:
            return "99";
        case 5:
            return "999";
        default:
            return {};
    }
}

void TdmKzQuery::GetYearMonthMask(std::string& mask) const {
    mask = YearPart() + DateSeparator + "99;1; ";
}

void TdmKzQuery::GetYearMonthMaskInOrder(std::string& mask) const {
    if (DateKind == 2 || DateKind == 3)
        mask = "99" + DateSeparator + YearPart() + ";1; ";
    else
        GetYearMonthMask(mask);
}

}  // namespace kz
