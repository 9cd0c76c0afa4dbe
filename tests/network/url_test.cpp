#include <gtest/gtest.h>

#include <string>

#include "framework/http/url.h"

namespace {

struct UrlCase {
    const char* name;
    const char* url;
    const char* scheme;
    const char* username;
    const char* password;
    const char* domain;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
    const char* fullPath;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }

class UrlParsing : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlParsing, SplitsIntoParts) {
    const UrlCase& c = GetParam();
    c_Url* url = (new c_Url)->m_new(String("placeholder"), String("http"), 80);
    url->p_Set2(String(c.url));
    EXPECT_EQ(url->m_scheme.ToUtf8(), c.scheme);
    EXPECT_EQ(url->m_username.ToUtf8(), c.username);
    EXPECT_EQ(url->m_password.ToUtf8(), c.password);
    EXPECT_EQ(url->p_Domain().ToUtf8(), c.domain);
    EXPECT_EQ(url->p_Port(), c.port);
    EXPECT_EQ(url->m_path.ToUtf8(), c.path);
    EXPECT_EQ(url->m_query.ToUtf8(), c.query);
    EXPECT_EQ(url->m_fragment.ToUtf8(), c.fragment);
    EXPECT_EQ(url->p_FullPath().ToUtf8(), c.fullPath);
}

INSTANTIATE_TEST_SUITE_P(
    Url, UrlParsing,
    ::testing::Values(
        UrlCase{"Everything", "http://host:8080/a/b?x=1#top", "http", "", "", "host", 8080, "/a/b", "x=1", "top", "/a/b?x=1#top"},
        UrlCase{"UserAndPassword", "ftp://me:secret@host:8080/a/b?x=1#top", "ftp", "me", "secret", "host", 8080, "/a/b", "x=1",
                "top", "/a/b?x=1#top"},
        UrlCase{"UserOnly", "http://me@host/", "http", "me", "", "host", 80, "/", "", "", "/"},
        UrlCase{"UserThenPort", "http://me@host:8080/", "http", "me", "", "host", 8080, "/", "", "", "/"},
        UrlCase{"ColonAfterTheSlashIsPath", "host/a:b", "http", "", "", "host", 80, "/a:b", "", "", "/a:b"},
        UrlCase{"QuestionMarkInTheFragment", "http://host#f?x", "http", "", "", "host", 80, "/", "", "f?x", "/#f?x"},
        UrlCase{"PortWithoutPath", "host:81", "http", "", "", "host", 81, "/", "", "", "/"},
        UrlCase{"PortReadAsAtoi", "http://host:99x/p", "http", "", "", "host", 99, "/p", "", "", "/p"},
        UrlCase{"EmptyPortIsZero", "http://host:/p", "http", "", "", "host", 0, "/p", "", "", "/p"},
        UrlCase{"QueryWithoutPath", "http://host?q=1", "http", "", "", "host", 80, "/", "q=1", "", "/?q=1"},
        UrlCase{"SchemeMarkInTheQuery", "host/p?u=http://x", "http", "", "", "host", 80, "/p", "u=http://x", "",
                "/p?u=http://x"},
        UrlCase{"AtInTheQuery", "http://host/p?a@b", "http", "", "", "host", 80, "/p", "a@b", "", "/p?a@b"},
        UrlCase{"Greeting", "http://greeting.example/housecall.php?hello=1&gameID=415", "http", "", "", "greeting.example", 80,
                "/housecall.php", "hello=1&gameID=415", "", "/housecall.php?hello=1&gameID=415"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Url, PartsLeftOutKeepTheCreatorsDefaults) {
    c_Url* url = (new c_Url)->m_new(String("http://first:1/x?q#f"), String("https"), 443);
    url->p_Set2(String("second"));
    EXPECT_EQ(url->m_scheme, String("https"));
    EXPECT_EQ(url->p_Port(), 443);
    EXPECT_EQ(url->p_Domain(), String("second"));
    EXPECT_EQ(url->p_FullPath(), String("/"));
    EXPECT_EQ(url->m_url, String("second"));
}

}  // namespace
