// TdmKzQuery: the data module of the query jobs. Besides the single-table module's work it
// holds a second connection to the query server "ZaVezozE.Class1" and the body data set that
// server fills, sorts the body by a clicked column, empties the body whenever the head moves
// and gives the year-month edit masks of the company's date format.
#pragma once

#include <string>

#include "framework/data/dm_single.h"

namespace kz {

class TDataSource;
class TSocketConnection;

class TdmKzQuery : public TdmSingle {
    KZ_CLASS(TdmKzQuery, TdmSingle)
  public:
    explicit TdmKzQuery(TComponent* owner);
    ~TdmKzQuery() override;

    // ---- components ----
    TDataSource* dsBody = nullptr;
    TClientDataSet* cdsBody = nullptr;
    TSocketConnection* MIDAS1 = nullptr;

    // ---- state ----
    TField* BodySortField = nullptr;
    std::string BodyIndexFields;
    // The query server's automation object once connected.
    Variant QueryServer;

    // Sorts cdsBody on the field (a second click on the same column: descending); no field
    // switches the sorting off.
    void SortBody(const std::string& fieldName);
    // "9999/99;1; " and the like, from DateKind and DateSeparator.
    void GetYearMonthMask(std::string& mask) const;
    // As GetYearMonthMask, the month first for the date kinds that put it first.
    void GetYearMonthMaskInOrder(std::string& mask) const;

    // ---- hooks ----
    void AfterConnect() override;
    // The body opens when a query has run, never with the head.
    void OpenProviderDataSets() override;

    // ---- published handlers ----
    void MIDASAfterDisconnect(TObject* Sender);
    void cdsMainAfterScroll(TDataSet* DataSet);

  private:
    std::string YearPart() const;
    // The head record the body was last kept for.
    TBookmark headRecord_;
};

}  // namespace kz
