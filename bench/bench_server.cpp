// The application server: the record-count query over 200 tables holding 5 million rows
// beside counting the same tables with the database's own COUNT(*) statements, the same query
// with its history kept and without, its estimates from the statistics, the history's own
// reads and writes (the figures are printed at the end), the round trip
// of an empty call over loopback beside a bare Asio + msgpack echo of the same request (the
// ratio is printed at the end), and fetching a 100,000-row packet over loopback.
//
// KZ_BENCH_DB selects the database (default: a SQLite file in the temporary folder, built on
// the first run and kept for the next ones); for PostgreSQL give a connection string of an
// empty database or schema, e.g. KZ_BENCH_DB="host=/tmp port=55432 dbname=bench".
#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <msgpack.hpp>

#include <chrono>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_tables.h"
#include "bench/heap_counter.h"
#include "framework/data/server_protocol.h"
#include "platform/db/client_data_set.h"
#include "platform/midas/rpc_client.h"
#include "platform/midas/rpc_server.h"
#include "platform/midas/socket_connection.h"
#include "platform/rtl/automation.h"
#include "server/db/database_url.h"
#include "server/objects/app_server_object.h"
#include "server/objects/count_history.h"
#include "server/objects/query_server_object.h"
#include "server/objects/seed_loader.h"
#include "server/objects/server_database_source.h"
#include "server/objects/server_objects.h"
#include "server/objects/sign_in.h"

namespace {

using namespace kz;

using bench::BenchUrl;
using bench::kPacketRows;
using bench::kTables;
using bench::kTotalRows;
using bench::TableName;

struct Setup {
    Setup() {
        url = BenchUrl();
        bench::BuildBenchTables(url);
        SetServerDatabaseUrl(url);
        RegisterServerObjects();
    }
    std::string url;
};

Setup& TheSetup() {
    static Setup s;
    return s;
}

double MicrosPerIteration(std::chrono::steady_clock::time_point began,
                          const benchmark::State& state);

Variant CountRequest() {
    Variant r = VarArrayCreate({0, protocol::query::kQueryRequestItems - 1});
    r.PutElement({protocol::query::qrTable}, Variant("ADMMC"));
    r.PutElement({protocol::query::qrNumber}, Variant("50"));
    r.PutElement({protocol::query::qrCompanyDB}, Variant("KZNDEMO"));
    r.PutElement({protocol::query::qrCompany}, Variant("KZN"));
    r.PutElement({protocol::query::qrCondition}, Variant("ADMMC.MC004='BEN'"));
    r.PutElement({protocol::query::qrLanguage}, Variant("CHS"));
    return r;
}

// Milliseconds per query of the last run of each kind of count, for the figures at the end.
double countMs = 0;
double countWithoutHistoryMs = 0;
double estimateMs = 0;

// The count request through the query server object: exact counts kept in the history (the
// default), exact counts without history, or estimates from the statistics.
enum class CountKind { Exact, ExactWithoutHistory, Estimate };

void RunCountQuery(benchmark::State& state, CountKind kind, double& ms) {
    TheSetup();
    Variant server(std::static_pointer_cast<IDispatch>(std::make_shared<TQueryServerObject>()));
    server.Call("UseTicket", {Variant(IssueTicket(*OpenDatabase(TheSetup().url), "DS"))});
    Variant request = CountRequest();
    if (kind == CountKind::Estimate)
        request.PutElement({protocol::query::qrPageParams}, Variant("ESTIMATE"));
    SetCountHistoryDays(kind == CountKind::ExactWithoutHistory ? 0 : 365);
    // The time to the answer, as a user waits for it: the history kept after an answer is
    // written before the next request starts (a person does not press F9 back to back).
    double spent = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        std::vector<Variant> args{request, Variant()};
        DispatchInvoke(server, protocol::query::kGetQueryData, DispatchKind::Method, args);
        if (args[1].AsInteger() != kTables) state.SkipWithError("wrong number of tables");
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - began;
        spent += took.count();
        state.SetIterationTime(took.count() / 1000.0);
        state.PauseTiming();
        WaitForCountHistoryWrites();
        state.ResumeTiming();
    }
    ms = spent / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    SetCountHistoryDays(365);
    state.counters["tables"] = kTables;
}

void BM_RecordCountQuery(benchmark::State& state) {
    RunCountQuery(state, CountKind::Exact, countMs);
}
BENCHMARK(BM_RecordCountQuery)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_RecordCountQueryWithoutHistory(benchmark::State& state) {
    RunCountQuery(state, CountKind::ExactWithoutHistory, countWithoutHistoryMs);
}
BENCHMARK(BM_RecordCountQueryWithoutHistory)->Unit(benchmark::kMillisecond)->UseManualTime();

// The history's own work for one run of 200 tables: reading their previous counts, and
// keeping the new ones.
void BM_CountHistoryRead(benchmark::State& state) {
    std::unique_ptr<IServerDatabase> db = OpenDatabase(TheSetup().url);
    TCountHistory history(*db);
    history.Ensure();
    std::vector<std::string> tables;
    for (int i = 1; i <= kTables; ++i)
        tables.push_back(TableName(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(history.Latest("KZN", tables));
}
BENCHMARK(BM_CountHistoryRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountHistoryWrite(benchmark::State& state) {
    std::unique_ptr<IServerDatabase> db = OpenDatabase(TheSetup().url);
    TCountHistory history(*db);
    history.Ensure();
    std::vector<std::pair<std::string, int64_t>> run;
    for (int i = 1; i <= kTables; ++i)
        run.emplace_back(TableName(i), bench::RowsOf(i));
    for (auto _ : state)
        history.Record("KZN", run);
}
BENCHMARK(BM_CountHistoryWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Estimates from the engine's statistics, gathered first (ANALYZE) as a database in use has
// them.
void BM_RecordCountEstimate(benchmark::State& state) {
    OpenDatabase(TheSetup().url)->ExecSQL("ANALYZE", {});
    RunCountQuery(state, CountKind::Estimate, estimateMs);
}
BENCHMARK(BM_RecordCountEstimate)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same tables counted one after another with the database's own statements.
void BM_PlainCountStatements(benchmark::State& state) {
    std::unique_ptr<IServerDatabase> db = OpenDatabase(TheSetup().url);
    for (auto _ : state) {
        int64_t total = 0;
        for (int i = 1; i <= kTables; ++i) {
            std::unique_ptr<IDbCursor> c =
                db->OpenQuery("SELECT COUNT(*) FROM " + TableName(i), {});
            c->Next();
            total += c->Value(0).AsInt64();
        }
        if (total != kTotalRows) state.SkipWithError("wrong total");
    }
}
BENCHMARK(BM_PlainCountStatements)->Unit(benchmark::kMillisecond)->UseRealTime();

class TNop : public TAutoObject {
  public:
    TNop() {
        RegisterMethod("Nop", [](std::vector<Variant>&) { return Variant(); });
    }
};

// Microseconds per round trip of the last run of each, for the ratio printed at the end.
double invokeMicros = 0;
double echoMicros = 0;

double MicrosPerIteration(std::chrono::steady_clock::time_point began,
                          const benchmark::State& state) {
    auto spent = std::chrono::steady_clock::now() - began;
    return std::chrono::duration<double, std::micro>(spent).count() /
           static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_EmptyInvokeRoundTrip(benchmark::State& state) {
    RegisterOleClass("Bench.Nop", [] { return std::make_shared<TNop>(); });
    TRpcServer server;
    uint16_t port = server.Start("127.0.0.1", 0);
    auto client = std::make_shared<TRpcClient>();
    client->Connect("127.0.0.1", port);
    Variant nop = client->Open("Bench.Nop");
    auto began = std::chrono::steady_clock::now();
    for (auto _ : state)
        nop.Call("Nop");
    invokeMicros = MicrosPerIteration(began, state);
    client->Close();
    server.Stop();
}
BENCHMARK(BM_EmptyInvokeRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor: a server thread on Asio that unpacks each request with msgpack and answers it
// with an empty response, and a client that sends the same invoke request and unpacks the
// reply. No objects, no pool, no variants.
class TBareEcho {
  public:
    TBareEcho() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}), socket_(io_) {
        acceptor_.async_accept(socket_, [this](const asio::error_code& ec) {
            if (!ec) {
                socket_.set_option(asio::ip::tcp::no_delay(true));
                Read();
            }
        });
        thread_ = std::thread([this] { io_.run(); });
    }
    ~TBareEcho() {
        asio::post(io_, [this] {
            asio::error_code ec;
            socket_.close(ec);
            acceptor_.close(ec);
        });
        thread_.join();
    }
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

  private:
    void Read() {
        unpacker_.reserve_buffer(64 * 1024);
        socket_.async_read_some(asio::buffer(unpacker_.buffer(), 64 * 1024),
                                [this](const asio::error_code& ec, size_t n) {
                                    if (ec) return;
                                    unpacker_.buffer_consumed(n);
                                    reply_.clear();
                                    msgpack::packer<msgpack::sbuffer> pk(reply_);
                                    msgpack::object_handle oh;
                                    while (unpacker_.next(oh)) {
                                        pk.pack_array(4);
                                        pk.pack(1);
                                        pk.pack(oh.get().via.array.ptr[1].as<uint32_t>());
                                        pk.pack_nil();
                                        pk.pack_nil();
                                    }
                                    asio::async_write(socket_,
                                                      asio::buffer(reply_.data(), reply_.size()),
                                                      [this](const asio::error_code& e, size_t) {
                                                          if (!e) Read();
                                                      });
                                });
    }
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket socket_;
    msgpack::unpacker unpacker_;
    msgpack::sbuffer reply_;
    std::thread thread_;
};

void BM_BareEchoRoundTrip(benchmark::State& state) {
    TBareEcho echo;
    asio::io_context io;
    asio::ip::tcp::socket s(io);
    s.connect({asio::ip::make_address("127.0.0.1"), echo.Port()});
    s.set_option(asio::ip::tcp::no_delay(true));
    msgpack::unpacker unpacker;
    uint32_t id = 1;
    auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::string request = EncodeRequest(
            {id++, "invoke", {Variant(1), Variant("Nop"), VarArrayCreate({0, -1}), Variant(0)}});
        asio::write(s, asio::buffer(request));
        msgpack::object_handle oh;
        while (!unpacker.next(oh)) {
            unpacker.reserve_buffer(64 * 1024);
            size_t n = s.read_some(asio::buffer(unpacker.buffer(), 64 * 1024));
            unpacker.buffer_consumed(n);
        }
    }
    echoMicros = MicrosPerIteration(began, state);
}
BENCHMARK(BM_BareEchoRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The 100,000 rows of one table as one packet, through the provider over loopback.
void BM_Fetch100kRowPacket(benchmark::State& state) {
    TheSetup();
    TRpcServer server;
    uint16_t port = server.Start("127.0.0.1", 0);
    TSocketConnection conn(nullptr);
    conn.Address = "localhost";
    conn.Port = port;
    conn.ServerName = protocol::app::kProgId;
    conn.Open();
    // A program whose main table is the packet table.
    Variant logon = VarArrayOf({Variant("BENCH1"), Variant("DS"), Variant("KZN"),
                                Variant("KZNDEMO"), Variant("True"), Variant("False")});
    conn.AppServer().Call("UseTicket", {Variant(IssueTicket(*OpenDatabase(TheSetup().url), "DS"))});
    conn.AppServer().Call("Connect", {logon});
    for (auto _ : state) {
        TClientDataSet cds(nullptr);
        cds.SetRemoteServer(&conn);
        cds.ProviderName = "pvdMain";
        cds.Open();
        if (cds.RecordCount() != kPacketRows) state.SkipWithError("wrong number of rows");
    }
    conn.Close();
    server.Stop();
}
BENCHMARK(BM_Fetch100kRowPacket)->Unit(benchmark::kMillisecond)->UseRealTime();

double servePeakRatio = 0;

// What the server holds at its peak while it answers the same packet on its worker: the
// provider's packet, the result moved into the reply and the encoded reply, as a multiple of the
// reply's size. One thread: the counting allocator sees nothing else.
void BM_ServePacketPeakHeap(benchmark::State& state) {
    TheSetup();
    Variant server(std::static_pointer_cast<IDispatch>(std::make_shared<TAppServerObject>()));
    server.Call("UseTicket", {Variant(IssueTicket(*OpenDatabase(TheSetup().url), "DS"))});
    server.Call("Connect", {VarArrayOf({Variant("BENCH1"), Variant("DS"), Variant("KZN"),
                                        Variant("KZNDEMO"), Variant("True"), Variant("False")})});
    size_t replySize = 0;
    int64_t peak = 0;
    for (auto _ : state) {
        peak = heap::Peak([&] {
            std::vector<Variant> args{Variant("pvdMain"),     Variant(-1), Variant(), Variant(0),
                                      Variant(std::string()), Variant(),   Variant()};
            Variant result = DispatchInvoke(server, "AS_GetRecords", DispatchKind::Method, args);
            // The reply as the server builds it: result and arguments moved in.
            Variant pair = VarArrayCreate({0, 1});
            pair.MutableArray()->Elements()[0] = std::move(result);
            pair.MutableArray()->Elements()[1] = VarArrayOf(std::move(args));
            TRpcResponse response{1, std::nullopt, std::move(pair)};
            msgpack::sbuffer reply;
            EncodeResponse(reply, response);
            response = {};
            replySize = reply.size();
        });
    }
    servePeakRatio = static_cast<double>(peak) / static_cast<double>(replySize);
    state.counters["reply_MB"] = static_cast<double>(replySize) / 1e6;
    state.counters["peak_ratio"] = servePeakRatio;
}
BENCHMARK(BM_ServePacketPeakHeap)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (invokeMicros > 0 && echoMicros > 0)
        std::printf(
            "empty invoke round trip: %.1f us, bare Asio + msgpack echo: %.1f us, "
            "ratio %.2f\n",
            invokeMicros, echoMicros, invokeMicros / echoMicros);
    if (countMs > 0 && estimateMs > 0)
        std::printf(
            "record count of %d tables: exact %.1f ms, estimate %.2f ms (goal < 10 ms), "
            "estimate %.0fx faster (goal >= 20x)\n",
            kTables, countMs, estimateMs, countMs / estimateMs);
    if (countMs > 0 && countWithoutHistoryMs > 0)
        std::printf(
            "exact count with history %.1f ms, without %.1f ms: ratio %.3f (goal <= 1.05)\n",
            countMs, countWithoutHistoryMs, countMs / countWithoutHistoryMs);
    if (servePeakRatio > 0)
        std::printf("server heap at its peak while answering the packet: %.2fx the reply\n",
                    servePeakRatio);
    return 0;
}
