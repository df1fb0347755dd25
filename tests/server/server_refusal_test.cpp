// Requests the server must refuse: each gets its 4xx with a one-line JSON reason, and nothing of
// it is stored (the boards, the counters and the game's own id stay as they were).
#include <gtest/gtest.h>

#include <functional>

#include "game/rules_version.h"
#include "server/rig.h"

namespace {

// What a refusal must not change: the boards' totals, the submissions counted, the queue.
nlohmann::json Snapshot(const std::string &url) {
  nlohmann::json s = {Metric(url, "redsiege_submissions_total"), Metric(url, "redsiege_queue_depth")};
  for (const char *b : {"survivors", "rescue", "horde", "slayer", "daily"}) s.push_back(Board(url, b)["total"]);
  return s;
}

// A JSON object whose "error" is one non-empty line.
void ExpectJsonError(const thttpreply &r, const std::string &what) {
  const nlohmann::json j = r.Json();
  ASSERT_TRUE(j.is_object() && j["error"].is_string()) << what << ": " << r.body;
  EXPECT_TRUE(!j["error"].empty() && j["error"].get<std::string>().find('\n') == std::string::npos) << what;
}

}  // namespace

TEST(ServerRefusals, BadRequestsAreRefusedAndStoreNothing) {
  tserver s;
  ASSERT_TRUE(s.Start()) << s.Log();
  // One game already on the boards: its name, key and replay are taken.
  const tplayedgame owned = PlayScriptedGame(50, 250);
  ASSERT_EQ(Submit(s.Url(), SubmissionOf(owned, "tester")).status, 202);
  ASSERT_EQ(WaitVerdict(s.Url(), owned.id)["status"], "verified");
  const nlohmann::json daily = HttpGet(s.Url("/v1/daily")).Json();
  ASSERT_TRUE(daily.is_object() && daily["token"].is_string());
  std::string forgedToken = daily["token"];
  forgedToken[forgedToken.size() / 2] = forgedToken[forgedToken.size() / 2] == 'A' ? 'B' : 'A';

  const tplayedgame game = PlayScriptedGame(51, 250);
  const nlohmann::json before = Snapshot(s.Url());
  struct tcase {
    const char *what;
    int status;
    std::function<void(tsubmission &)> spoil;
  };
  const tcase cases[] = {
      {"another content type", 415, [](tsubmission &t) { t.contentType = "text/plain"; }},
      {"a compressed body", 415, [](tsubmission &t) { t.extra.push_back("Content-Encoding: gzip"); }},
      {"no name", 400, [](tsubmission &t) { t.sendName = false; }},
      {"a name of bad percent-escapes", 400,
       [](tsubmission &t) { t.sendName = false, t.extra.push_back("Player-Name: ab%zz"); }},
      {"a name not UTF-8", 400, [](tsubmission &t) { t.name = "ab\xff\xfe"; }},
      {"HTML in a name", 400, [](tsubmission &t) { t.name = "<b>me</b>"; }},
      {"SQL in a name", 400, [](tsubmission &t) { t.name = "x' or '1'='1"; }},
      {"an empty name", 400, [](tsubmission &t) { t.name = ""; }},
      {"a name of spaces", 400, [](tsubmission &t) { t.name = "   "; }},
      {"a name of 21 characters", 400, [](tsubmission &t) { t.name = std::string(21, 'a'); }},
      {"capitals in a name", 400, [](tsubmission &t) { t.name = "Bob"; }},
      {"a nul in a name", 400, [](tsubmission &t) { t.name = std::string("bo\0b", 4); }},
      {"no key", 401, [](tsubmission &t) { t.sendKey = false; }},
      {"a key too short", 401, [](tsubmission &t) { t.key = "fifteen-chars-k"; }},
      {"a key with a space", 401, [](tsubmission &t) { t.key = "a key with spaces in it"; }},
      {"a key with a slash", 401, [](tsubmission &t) { t.key = "abcdefgh/ijklmnop"; }},
      {"a password instead of a key", 401,
       [](tsubmission &t) { t.sendKey = false, t.extra.push_back("Authorization: Basic dXNlcjpwYXNzd29yZA=="); }},
      {"no claimed scores", 400, [](tsubmission &t) { t.sendClaimed = false; }},
      {"three claimed scores", 400, [](tsubmission &t) { t.claimed = "1,2,3"; }},
      {"claimed scores not numbers", 400, [](tsubmission &t) { t.claimed = "a,b,c,d"; }},
      {"a claimed score past 32 bits", 400, [](tsubmission &t) { t.claimed = "2147483648,0,0,0"; }},
      {"a forged daily token", 400, [&](tsubmission &t) { t.extra.push_back("Daily-Token: " + forgedToken); }},
      {"a daily token of another seed", 400,
       [&](tsubmission &t) { t.extra.push_back("Daily-Token: " + daily["token"].get<std::string>()); }},
      {"the day's seed on another help day", 400,
       [&](tsubmission &t) {
         t.replay = Rewritten(t.replay, [&](treplay &r) { r.seed = daily["seed"], r.helpBase = 0; });
         t.extra.push_back("Daily-Token: " + daily["token"].get<std::string>());
       }},
      {"other rules", 422,
       [](tsubmission &t) { t.replay = Rewritten(t.replay, [](treplay &r) { r.rulesVersion = RULES_VERSION + 1; }); }},
      {"other data", 422,
       [](tsubmission &t) { t.replay = Rewritten(t.replay, [](treplay &r) { r.dataChecksum ^= 1; }); }},
      {"a damaged header", 400, [](tsubmission &t) { t.replay[20] ^= 0x40; }},
      {"no replay", 400, [](tsubmission &t) { t.replay = {'<', 'h', 't', 'm', 'l', '>'}; }},
      {"an empty body", 400, [](tsubmission &t) { t.replay.clear(); }},
      {"no frames", 400, [](tsubmission &t) { t.replay = Rewritten(t.replay, [](treplay &r) { r.frames.clear(); }); }},
      {"a help day no game type has", 400,
       [](tsubmission &t) {
         t.replay = Rewritten(t.replay, [](treplay &r) { r.helpBase = REPLAY_HIGHEST_HELP_BASE + 1; });
       }},
      {"a background phase out of range", 400,
       [](tsubmission &t) { t.replay = Rewritten(t.replay, [](treplay &r) { r.skyScroll = 1.5; }); }},
      {"more bytes than its frames can make", 413, [](tsubmission &t) { t.replay.resize(t.replay.size() + 65536); }},
      {"the name of another key", 403, [](tsubmission &t) { t.name = "tester"; }},
      {"another player's replay", 409, [&](tsubmission &t) { t.replay = owned.bytes; }},
  };
  for (const tcase &c : cases) {
    tsubmission t = SubmissionOf(game, "spoiler");
    c.spoil(t);
    const thttpreply r = Submit(s.Url(), t);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    ExpectJsonError(r, c.what);
    if (c.status == 422) {
      EXPECT_NE(r.Json().value("error", "").find("update your game"), std::string::npos) << c.what;
    }
    if (t.replay != owned.bytes) {
      EXPECT_EQ(HttpGet(s.Url("/v1/games/" + ReplayId(t.replay))).status, 404) << c.what << " was stored";
    }
  }
  const tsubmission mine = SubmissionOf(owned, "tester");
  struct trequestcase {
    const char *method, *path;
    int status;
    const char *allow;  // the Allow header of a 405
    std::vector<std::string> headers;
  };
  const std::string otherKey = "Authorization: Bearer another-players-key-01";
  const trequestcase requests[] = {
      {"PUT", "/v1/games", 405, "POST", {}},
      {"GET", "/v1/games", 405, "POST", {}},
      {"DELETE", "/v1/boards/survivors", 405, "GET", {}},
      {"POST", "/v1/daily", 405, "GET", {}},
      {"POST", "/", 405, "GET", {}},
      {"DELETE", "/v1/games/0123456789abcdef", 405, "GET", {}},
      {"GET", "/v1/players/tester", 405, "DELETE", {}},
      {"GET", "/v1/games/0123456789ABCDEF", 400, "", {}},
      {"GET", "/v1/games/0123456789abcde", 400, "", {}},
      {"GET", "/v1/games/..%2F..%2Fscores.db", 400, "", {}},
      {"GET", "/v1/games/0123456789abcdef", 404, "", {}},
      {"GET", "/v1/games/0123456789abcdef/replay", 404, "", {}},
      {"GET", "/v1/boards/everyone", 404, "", {}},
      {"GET", "/v1/boards/survivors?limit=0", 400, "", {}},
      {"GET", "/v1/boards/survivors?limit=101", 400, "", {}},
      {"GET", "/v1/boards/survivors?offset=-1", 400, "", {}},
      {"GET", "/v1/boards/survivors?limit=ten", 400, "", {}},
      {"GET", "/v1/boards/survivors?date=2026-12-08", 400, "", {}},
      {"GET", "/v1/boards/daily?date=2026-13-45", 400, "", {}},
      {"GET", "/v1/boards/daily?date=%27%3B%20drop", 400, "", {}},
      {"DELETE", "/v1/players/tester", 401, "", {}},
      {"DELETE", "/v1/players/tester", 403, "", {otherKey}},
      {"DELETE", "/v1/players/nobody", 403, "", {"Authorization: Bearer " + mine.key}},
      {"GET", "/etc/passwd", 404, "", {}},
  };
  for (const trequestcase &c : requests) {
    thttpreply r = HttpRequest(c.method, s.Url(c.path), c.headers);
    const std::string what = std::string(c.method) + " " + c.path;
    EXPECT_EQ(r.status, c.status) << what << ": " << r.body;
    if (c.status == 405) {
      EXPECT_NE(r.headers["allow"].find(c.allow), std::string::npos) << what;
    }
    ExpectJsonError(r, what);
  }
  // Dot segments curl would have squashed, sent as they are.
  for (const char *path : {"/v1/games/../../../../etc/passwd", "/v1/games/%2e%2e/%2e%2e/scores.db", "/../scores.db"}) {
    const trawreply r = RawExchange(
        s.port(), {std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
        std::chrono::milliseconds(0), std::chrono::seconds(5));
    EXPECT_TRUE(r.Status() == 400 || r.Status() == 404) << path << ": " << r.text;
    EXPECT_EQ(r.text.find("root:"), std::string::npos) << path;
  }
  EXPECT_EQ(Snapshot(s.Url()), before);
  EXPECT_EQ(WaitVerdict(s.Url(), owned.id)["status"], "verified");
}

// A client's own rate: past it, 429 with when to come back, and the request stores nothing.
TEST(ServerRefusals, SubmissionsPastTheRateWaitTheirTurn) {
  tserver s(SQLITE, {"--submit-rate", "3"});
  ASSERT_TRUE(s.Start()) << s.Log();
  int accepted = 0, limited = 0;
  for (uint32_t seed = 70; seed < 76; ++seed) {
    const tplayedgame g = PlayScriptedGame(seed, 200);
    thttpreply r = Submit(s.Url(), SubmissionOf(g, "hasty"));
    if (r.status == 202) ++accepted;
    if (r.status != 429) continue;
    ++limited;
    EXPECT_GT(std::atoi(r.headers["retry-after"].c_str()), 0) << r.body;
    EXPECT_EQ(HttpGet(s.Url("/v1/games/" + g.id)).status, 404);
  }
  EXPECT_EQ(accepted, 3);
  EXPECT_EQ(limited, 3);
  EXPECT_EQ(HttpGet(s.Url("/v1/daily")).status, 200);  // reads have a rate of their own
}
