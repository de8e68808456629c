// The services the host manager hands out to programs: the validator ("Com_Validator"), the
// counter ("Com_Counter") and the lookup window ("Com_F2Window"). Each answers by member name
// and reaches the application server through the session's service object.
#pragma once

#include <memory>

#include "host/host_session.h"
#include "platform/rtl/automation.h"

namespace kz {

// "CheckValue", "QueryData", "QueryMaxSeq"; properties "ProductID" and "BaseLimited".
class TValidatorService : public TAutoObject {
  public:
    explicit TValidatorService(std::shared_ptr<THostSession> session);
    int32_t ProductID = 0;
    std::string BaseLimited;

  private:
    std::shared_ptr<THostSession> session_;
};

// "GetSysInfo", "GETCOUNTER".
class TCounterService : public TAutoObject {
  public:
    explicit TCounterService(std::shared_ptr<THostSession> session);

  private:
    std::shared_ptr<THostSession> session_;
};

// "F2GetData" (the 19-element request), "GetPhrase2", "ShowCharaters", "GetCalcValue".
class TLookupWindowService : public TAutoObject {
  public:
    explicit TLookupWindowService(std::shared_ptr<THostSession> session);

    // The rows of a lookup request, offered to the picker; the picked rows, or Empty.
    Variant F2GetData(const Variant& request);

  private:
    std::shared_ptr<THostSession> session_;
};

}  // namespace kz
