// TProvider: packets from a query, deltas into the database, and the local app server.
#include "platform/db/provider.h"

#include "platform/db/params.h"
#include "platform/rtl/sysutils.h"

namespace kz {

KZ_DEFINE_CLASS(TProvider, TComponent)
void TProvider::DescribeClass(TClassBuilder<TProvider>& b) {
    // Registers the published properties and event handlers under these names with the class
    // builder.
    b.Property("CommandText", &TProvider::CommandText)
        .Property("TableName", &TProvider::TableName)
        .Property("KeyFields", &TProvider::KeyFields)
        .Property("AllowCommandText", &TProvider::AllowCommandText)
        .EventProperty("OnDataRequest", &TProvider::OnDataRequest)
        .EventProperty("BeforeGetRecords", &TProvider::BeforeGetRecords)
        .EventProperty("AfterGetRecords", &TProvider::AfterGetRecords)
        .EventProperty("BeforeApplyUpdates", &TProvider::BeforeApplyUpdates)
        .EventProperty("AfterApplyUpdates", &TProvider::AfterApplyUpdates);
}

TProvider::~TProvider() = default;

// Dropping the cursor makes the next GetRecords reopen the query from its first row.
void TProvider::Reset() {
    cursor_.reset();
}

// A non-empty KeyFields overrides the key flags of the field definitions entirely.
std::vector<std::string> TProvider::KeyList(const TFieldDefs& defs) const {
    if (!KeyFields.empty()) return SplitFieldNames(KeyFields);
    std::vector<std::string> keys;
    for (int i = 0; i < defs.Count(); ++i)
        if (defs[i].InKey) keys.push_back(defs[i].Name);
    return keys;
}

void TProvider::OpenCursor(const std::string& clientCommandText, const Variant& clientParams) {
    if (!Connection) DatabaseError("The provider has no database connection", Name());
    std::string sql = CommandText;
    // A client text counts only when it is non-empty and differs from CommandText, so resending
    // the provider's own text passes even when AllowCommandText is false.
    if (!clientCommandText.empty() && clientCommandText != CommandText) {
        if (!AllowCommandText) DatabaseError("The provider does not accept a command text", Name());
        sql = clientCommandText;
    }
    // Works on a copy so client values never overwrite the provider's own Params; every same-named
    // entry takes the client value, and names the provider lacks are appended.
    std::vector<TDbParam> params = Params;
    TParams fromClient;
    fromClient.Unpackage(clientParams);
    for (int i = 0; i < fromClient.Count(); ++i) {
        bool found = false;
        for (TDbParam& p : params)
            if (SameText(p.Name, fromClient[i].Name)) {
                p.Value = fromClient[i].Value;
                found = true;
            }
        if (!found) params.push_back({fromClient[i].Name, fromClient[i].Value});
    }
    cursor_ = Connection->OpenQuery(sql, params);
    defs_.Clear();
    for (const TDbColumn& c : cursor_->Columns()) {
        TFieldDef& def = defs_.Add(c.Name, c.DataType, c.Size, c.Required);
        def.Precision = c.Precision;
        def.ReadOnly = c.ReadOnly;
        def.InKey = c.InKey;
    }
    // KeyFields names replace the key flags reported by the cursor; a name that is not a column is
    // ignored.
    if (!KeyFields.empty()) {
        for (int i = 0; i < defs_.Count(); ++i)
            defs_[i].InKey = false;
        for (const std::string& k : SplitFieldNames(KeyFields)) {
            int i = defs_.IndexOf(k);
            if (i >= 0) defs_[i].InKey = true;
        }
    }
}

Variant TProvider::GetRecords(int Count, int& RecsOut, int Options,
                              const std::string& ClientCommandText, Variant& ClientParams,
                              Variant& OwnerData) {
    BeforeGetRecords(this, OwnerData);
    // Without grReset an existing cursor is reused, so successive calls continue fetching where
    // the last packet ended.
    if ((Options & grReset) || !cursor_) OpenCursor(ClientCommandText, ClientParams);
    TPacketWriter writer(defs_);
    std::vector<Variant> row(static_cast<size_t>(defs_.Count()));
    int n = 0;
    bool exhausted = false;
    // A negative Count fetches all rows. With Count 10 over 25 rows, two calls return 10 each and
    // keep the cursor; the third returns 5, hits the end and drops it, so a fourth call reopens
    // the query.
    while (Count < 0 || n < Count) {
        if (!cursor_->Next()) {
            exhausted = true;
            break;
        }
        for (int i = 0; i < defs_.Count(); ++i)
            row[static_cast<size_t>(i)] = cursor_->Value(i);
        writer.AddRow(row);
        ++n;
        // Checked after each added row; the cursor is dropped before raising so a retry starts
        // over, and AfterGetRecords is not called.
        if (writer.Size() > MaxPacketBytes) {
            cursor_.reset();
            DatabaseError("The result is larger than " + std::to_string(MaxPacketBytes) +
                              " bytes: fetch it in packets or narrow the condition",
                          Name());
        }
    }
    // When Count is reached exactly at the last row the cursor stays open; the next call then
    // returns zero rows and drops it.
    if (exhausted) cursor_.reset();
    RecsOut = n;
    AfterGetRecords(this, OwnerData);
    return PacketToVariant(writer.Finish());
}

namespace {

// Blob and nested data set columns are never compared in a WHERE clause.
bool Comparable(TFieldType t) {
    return !IsBlobType(t) && t != TFieldType::ftDataSet;
}

// Reads the row as it now stands in the database, for conflict reporting. Columns not in defs are
// skipped and unmatched fields stay Null; with no keys or no matching row, found stays false. Only
// the first matching row is read.
std::vector<Variant> CurrentRow(IDbConnection& db, const std::string& table,
                                const std::vector<TDbCondition>& keys, const TFieldDefs& defs,
                                bool& found) {
    found = false;
    std::vector<Variant> out(static_cast<size_t>(defs.Count()), Variant::Null());
    if (keys.empty()) return out;
    std::unique_ptr<IDbCursor> c = db.SelectRows(table, keys);
    if (!c->Next()) return out;
    found = true;
    const auto& cols = c->Columns();
    for (size_t i = 0; i < cols.size(); ++i) {
        int at = defs.IndexOf(cols[i].Name);
        if (at >= 0) out[static_cast<size_t>(at)] = c->Value(static_cast<int>(i));
    }
    return out;
}

}  // namespace

Variant TProvider::ApplyUpdates(const Variant& Delta, int MaxErrors, int& ErrorCount,
                                Variant& OwnerData) {
    BeforeApplyUpdates(this, OwnerData);
    if (!Connection) DatabaseError("The provider has no database connection", Name());
    if (TableName.empty()) DatabaseError("The provider has no table to apply updates to", Name());
    std::unique_ptr<TRecordStore> delta = DecodeDataPacket(PacketFromVariant(Delta));
    const TFieldDefs& defs = delta->FieldDefs();
    std::vector<int> keyCols;
    // Every key field must be in the delta; this is checked before any transaction starts.
    for (const std::string& k : KeyList(defs)) {
        int i = defs.IndexOf(k);
        if (i < 0) DatabaseError("Key field '" + k + "' is not in the delta", Name());
        keyCols.push_back(i);
    }
    auto isKey = [&](int col) {
        for (int k : keyCols)
            if (k == col) return true;
        return false;
    };
    // Nested, auto-increment and read-only columns are never sent as values.
    auto writable = [&](int col) {
        return defs[col].DataType != TFieldType::ftDataSet &&
               defs[col].DataType != TFieldType::ftAutoInc && !defs[col].ReadOnly;
    };

    TUpdateResult result;
    // All records share one transaction; the loop clears result.Applied only when errors exceed
    // MaxErrors.
    Connection->StartTransaction();
    try {
        int row = -1;
        // row counts every delta record, skipped ones included, so an error's Row is its position
        // in delta->Records().
        for (uint32_t slot : delta->Records()) {
            ++row;
            TUpdateStatus status = delta->Status(slot);
            bool nestedChanges = false;
            for (int col = 0; col < defs.Count(); ++col)
                if (delta->Kind(col) == TStorageKind::Nested)
                    if (const TRecordStore* n = delta->FindNested(slot, col);
                        n && n->ChangeCount() > 0)
                        nestedChanges = true;
            if (nestedChanges) {
                // Detail tables are not known to this provider: refusing the record keeps the
                // client's nested changes in its log instead of dropping them unsaid.
                TUpdateError err;
                err.Row = row;
                err.Kind = status == TUpdateStatus::usInserted  ? TUpdateKind::ukInsert
                           : status == TUpdateStatus::usDeleted ? TUpdateKind::ukDelete
                                                                : TUpdateKind::ukModify;
                err.Message = "Nested records cannot be applied by this provider";
                err.ErrorCode = 4;
                err.Context = TableName;
                result.Errors.push_back(std::move(err));
                // A negative MaxErrors means no limit. With MaxErrors 0 the first error stops and
                // rolls back; with 2 the third does.
                if (MaxErrors >= 0 && static_cast<int>(result.Errors.size()) > MaxErrors) {
                    result.Applied = false;
                    break;
                }
                continue;
            }
            if (status == TUpdateStatus::usUnmodified) continue;
            TDbRowChange change;
            change.Table = TableName;
            int64_t orig = delta->Original(slot);
            // The before image is the original slot when one exists, otherwise the record's own
            // slot.
            uint32_t before = orig >= 0 ? static_cast<uint32_t>(orig) : slot;
            std::vector<TDbCondition> keyWhere;
            // Inserts look up by their new key values, all other kinds by the old ones; keyWhere
            // is used only for CurrentRow on error.
            for (int k : keyCols)
                keyWhere.push_back(
                    {defs[k].Name,
                     delta->GetValue(status == TUpdateStatus::usInserted ? slot : before, k)});
            if (status == TUpdateStatus::usInserted) {
                change.Kind = TUpdateKind::ukInsert;
                for (int col = 0; col < defs.Count(); ++col)
                    if (writable(col) && !delta->IsNull(slot, col))
                        change.Values.emplace_back(defs[col].Name, delta->GetValue(slot, col));
            } else {
                change.Kind = status == TUpdateStatus::usDeleted ? TUpdateKind::ukDelete
                                                                 : TUpdateKind::ukModify;
                // upWhereAll always matches on every comparable field; upWhereChanged falls back
                // to that for deletes or when there are no keys. Any other mode matches on keys
                // alone.
                bool allFields = UpdateMode == TUpdateMode::upWhereAll ||
                                 (UpdateMode == TUpdateMode::upWhereChanged &&
                                  (keyCols.empty() || change.Kind == TUpdateKind::ukDelete));
                for (int col = 0; col < defs.Count(); ++col) {
                    if (defs[col].DataType == TFieldType::ftDataSet) continue;
                    bool changed = change.Kind == TUpdateKind::ukModify &&
                                   !delta->SameValue(slot, before, col);
                    if (changed && writable(col))
                        change.Values.emplace_back(defs[col].Name, delta->GetValue(slot, col));
                    // Key columns always go into WHERE, even when not Comparable; WHERE values
                    // always come from the before image.
                    bool inWhere =
                        isKey(col) ||
                        (Comparable(defs[col].DataType) &&
                         (allFields || (UpdateMode == TUpdateMode::upWhereChanged && changed)));
                    if (inWhere)
                        change.Where.push_back({defs[col].Name, delta->GetValue(before, col)});
                }
                // A modify whose only changes are to non-writable columns is skipped rather than
                // sent.
                if (change.Kind == TUpdateKind::ukModify && change.Values.empty()) continue;
            }
            std::string message;
            int code = 0;
            bool applied = false;
            try {
                // The handler may apply the change itself and set applied, which skips
                // ApplyChange; exceptions it raises are recorded like engine errors.
                BeforeUpdateRecord(this, change.Kind, change, applied);
                if (!applied) {
                    int64_t n = Connection->ApplyChange(change);
                    // Only updates and deletes are checked by row count: 0 gives code 1, more than
                    // 1 gives code 2.
                    if (n == 0 && change.Kind != TUpdateKind::ukInsert) {
                        message = "Record not found or changed by another user";
                        code = 1;
                    } else if (n > 1 && change.Kind != TUpdateKind::ukInsert) {
                        message = "Too many records match; the key does not identify one record";
                        code = 2;
                    }
                }
            } catch (const EDBEngineError& e) {
                message = e.Message();
                // Takes the code of the engine's first error, or 3 when it reports none.
                code = e.ErrorCount() > 0 ? e.Errors[0].ErrorCode : 3;
            } catch (const std::exception& e) {
                message = e.what();
                code = 3;
            }
            if (message.empty()) continue;
            TUpdateError err;
            err.Row = row;
            err.Kind = change.Kind;
            err.Message = message;
            err.ErrorCode = code;
            err.Context = TableName;
            // Runs inside the open transaction, so it sees the database including this call's
            // earlier changes.
            err.Current = CurrentRow(*Connection, TableName, keyWhere, defs, err.HasCurrent);
            result.Errors.push_back(std::move(err));
            if (MaxErrors >= 0 && static_cast<int>(result.Errors.size()) > MaxErrors) {
                result.Applied = false;
                break;
            }
        }
        if (result.Applied)
            Connection->Commit();
        else
            Connection->Rollback();
    } catch (...) {
        if (Connection->InTransaction()) Connection->Rollback();
        throw;
    }
    ErrorCount = static_cast<int>(result.Errors.size());
    AfterApplyUpdates(this, OwnerData);
    // Null tells the caller every record was applied; otherwise the errors go back as an encoded
    // packet.
    if (result.Errors.empty()) return Variant::Null();
    return PacketToVariant(EncodeUpdateErrors(result));
}

Variant TProvider::DataRequest(const Variant& Input) {
    // With no handler assigned the request is answered with Null.
    if (!OnDataRequest) return Variant::Null();
    return OnDataRequest(this, Input);
}

// Types are not known here, so each parameter is packaged as ftUnknown; OwnerData is not used.
Variant TProvider::GetParams(Variant&) {
    TParams list;
    for (const TDbParam& p : Params)
        list.CreateParam(TFieldType::ftUnknown, p.Name).Value = p.Value;
    return list.Package();
}

// ---- TLocalAppServer ----

TProvider& TLocalAppServer::Get(const std::string& name) {
    // Without a resolver every name is reported as not exported.
    TProvider* p = resolver_ ? resolver_(name) : nullptr;
    if (!p) DatabaseError("Provider not exported: " + name);
    return *p;
}

Variant TLocalAppServer::AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta,
                                         int MaxErrors, int& ErrorCount, Variant& OwnerData) {
    return Get(ProviderName).ApplyUpdates(Delta, MaxErrors, ErrorCount, OwnerData);
}

Variant TLocalAppServer::AS_GetRecords(const std::string& ProviderName, int Count, int& RecsOut,
                                       int Options, const std::string& CommandText, Variant& Params,
                                       Variant& OwnerData) {
    return Get(ProviderName).GetRecords(Count, RecsOut, Options, CommandText, Params, OwnerData);
}

Variant TLocalAppServer::AS_DataRequest(const std::string& ProviderName, const Variant& Data) {
    return Get(ProviderName).DataRequest(Data);
}

// With no lister an empty array is returned.
Variant TLocalAppServer::AS_GetProviderNames() {
    std::vector<Variant> names;
    if (lister_)
        for (const std::string& n : lister_())
            names.emplace_back(n);
    return VarArrayOf(names);
}

Variant TLocalAppServer::AS_GetParams(const std::string& ProviderName, Variant& OwnerData) {
    return Get(ProviderName).GetParams(OwnerData);
}

}  // namespace kz
