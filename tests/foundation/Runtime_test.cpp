/*
 * Gathers checks of the foundation runtime in one program: error raising, hashing, counted
 * allocation, one-time initialisation, the log sink, session preferences and CoreData string
 * lookup. Exceptions are checked with plain try and catch blocks instead of a matcher. The session
 * preferences tests use a local fixture that saves the session's store before each test and puts
 * it back afterwards, so a store a test installs or removes does not reach later tests.
 */
#include <lumstylemodel/foundation/CoreData.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Hash.h>
#include <lumstylemodel/foundation/InitOnce.h>
#include <lumstylemodel/foundation/Log.h>
#include <lumstylemodel/foundation/Memory.h>
#include <lumstylemodel/foundation/Preferences.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(ErrorsTest, LogicExceptionCarriesLocationAndRecord) {
    try {
        ThrowLogicException("main/style/Example", 12, "x > 0",
                            LumoraError::MakeError(0x1234ABCD, u"LogicException_LogicAssert_0x1234ABCD"));
        // Reached only if nothing was thrown.
        FAIL() << "no exception";
    } catch (LogicException const &e) {
        EXPECT_STREQ(e.GetFile(), "main/style/Example");
        EXPECT_EQ(e.GetLine(), 12);
        EXPECT_EQ(e.GetMessage(), u"x > 0");
        EXPECT_STREQ(e.what(), "x > 0");
        // The id comes from the error record passed to ThrowLogicException.
        EXPECT_EQ(e.GetErrorInfo().GetError().GetId(), 0x1234ABCDu);
    }
    try {
        ThrowLogicException("f", 1, "plain");
    } catch (LogicException const &e) {
        // Without a record, the id is 0 and the name is empty.
        EXPECT_EQ(e.GetErrorInfo().GetError().GetId(), 0u);
        EXPECT_TRUE(e.GetErrorInfo().GetError().GetName().IsEmpty());
    }
    LogicException const direct(u"made directly", TError::ErrorInfo());
    // A directly built exception has no location, so GetFile gives an empty string.
    EXPECT_STREQ(direct.GetFile(), "");
}

TEST(ErrorsTest, WordTableErrorsAreLumoraExceptions) {
    EXPECT_THROW(Implementation::ThrowXMLEnumEncodingException(), XMLEnumEncodingException);
    EXPECT_THROW(Implementation::ThrowXMLEnumDecodingException(), XMLEnumDecodingException);
    EXPECT_THROW(Implementation::ThrowXMLEnumDecodingException(), LumoraException);
}

TEST(HashTest, StableAndOrderSensitive) {
    char16_t const text[] = u"legend-size";
    // 22 is the byte length of the 11 UTF-16 code units, not counting the terminator.
    EXPECT_EQ(THash32(text, 22, 0xDEADBEEF), THash32(text, 22, 0xDEADBEEF));
    EXPECT_NE(THash32(text, 22, 0xDEADBEEF), THash32(text, 22, 0));
    unsigned const a = 0x1111, b = 0x2222;
    // Combining a then b must give a different value from combining b then a.
    EXPECT_NE(THashCombine32(b, THashCombine32(a, 0)), THashCombine32(a, THashCombine32(b, 0)));
}

TEST(MemoryTest, CountsAllocationsMadeThroughTheLibrary) {
    std::uint64_t const before = TGetAllocationCount();
    std::int64_t const live = TGetLiveAllocationCount();
    void *block = TMalloc(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(TGetAllocationCount(), before + 1);
    EXPECT_EQ(TGetLiveAllocationCount(), live + 1);
    TFree(block);
    EXPECT_EQ(TGetLiveAllocationCount(), live);
    // TFree accepts null.
    TFree(nullptr);
}

struct Table {
    int value;
};

std::atomic<int> s_creations{0};

boost::any *CreateTable(void *context) {
    // Atomic because four threads may race into the creator.
    ++s_creations;
    return new boost::any(std::make_shared<Table>(Table{*static_cast<int *>(context)}));
}

void *ExtractTable(boost::any *holder) { return boost::any_cast<std::shared_ptr<Table>>(*holder).get(); }

void *ExtractWrongType(boost::any *holder) { return boost::any_cast<std::shared_ptr<int>>(*holder).get(); }

TEST(InitOnceTest, CreatesOnceUnderConcurrentFirstUse) {
    static void *s_slot = nullptr;
    int context = 42;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] { InitOnce(&s_slot, &CreateTable, &context, &ExtractTable); });
    for (auto &thread : threads)
        thread.join();
    // Four racing threads produce exactly one creation.
    EXPECT_EQ(s_creations.load(), 1);
    ASSERT_NE(s_slot, nullptr);
    EXPECT_EQ(static_cast<Table *>(s_slot)->value, 42);

    void *const first = s_slot;
    context = 7;
    // With the slot already filled, the call returns without creating, so context 7 is ignored.
    InitOnce(&s_slot, &CreateTable, &context, &ExtractTable);
    EXPECT_EQ(s_slot, first);
    EXPECT_EQ(s_creations.load(), 1);
}

TEST(InitOnceTest, WrongHolderTypeRaisesBadAnyCast) {
    static void *s_slot = nullptr;
    int context = 1;
    EXPECT_THROW(InitOnce(&s_slot, &CreateTable, &context, &ExtractWrongType), boost::bad_any_cast);
    EXPECT_EQ(s_slot, nullptr);
}

TEST(LogTest, SinkReceivesSeverityAndText) {
    int level = 0;
    TString text;
    auto previous = TLog::SetLogSink([&](TLog::Severity const &severity, TString const &message) {
        level = severity.GetLevel();
        text = message;
    });
    LogMessage(TLog::Info, u"hello");
    // Restoring previous keeps this sink from catching messages from later tests.
    TLog::SetLogSink(previous);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(text, u"hello");
}

class SessionPreferencesTest : public testing::Test {
protected:
    // Saves the session's store, which may be null.
    void SetUp() override { m_saved = SessionContext::Get().GetIPreferences(); }
    // Restores the saved store, so changes made in a test stay in that test.
    void TearDown() override { SessionContext::Get().SetIPreferences(m_saved); }

private:
    RefCntPtr<IPreferences> m_saved;
};

TEST_F(SessionPreferencesTest, MissingKeysGiveDefaults) {
    auto prefs = MakeRefCnt<InMemoryPreferences>();
    prefs->SetColorPreference(u"color.black.border", ColorObject(1, 2, 3));
    prefs->SetIntPreference(u"default.border.width", 4);
    prefs->SetStringPreference(u"default.border-style", u"solid");
    // Installing makes iprefs() return this store.
    SessionContext::Get().SetIPreferences(prefs);

    IPreferences &store = iprefs();
    EXPECT_EQ(&store, prefs.get());
    EXPECT_EQ(store.GetColorPreference(u"color.black.border"), ColorObject(1, 2, 3));
    EXPECT_EQ(store.GetIntPreference(u"default.border.width"), 4);
    EXPECT_EQ(store.GetStringPreference(u"default.border-style"), u"solid");
    EXPECT_FALSE(store.HasPreference(u"missing"));
    EXPECT_EQ(store.GetColorPreference(u"missing"), ColorObject());
    EXPECT_EQ(store.GetIntPreference(u"default.border-style"), 0); // stored as text, read as int
    prefs->RemovePreference(u"default.border.width");
    EXPECT_FALSE(store.HasPreference(u"default.border.width"));
    EXPECT_EQ(store.GetColorPaletteLookup(), nullptr);
}

TEST_F(SessionPreferencesTest, WithoutAStoreIprefsIsEmptyAndNeverNull) {
    // Removes the session's store; TearDown puts the saved one back.
    SessionContext::Get().SetIPreferences(nullptr);
    EXPECT_FALSE(SessionContext::Get().GetIPreferences());
    EXPECT_FALSE(iprefs().HasPreference(u"color.black.border"));
    // iprefs() gives the same empty store on each call rather than null.
    EXPECT_EQ(&iprefs(), &iprefs());
}

TEST(CoreDataTest, UnknownIdsGiveEmptyText) {
    EXPECT_TRUE(CoreData::LookupTStrExported(CoreData::StringIdNone).IsEmpty());
    // An id outside the table also gives empty text rather than raising.
    EXPECT_TRUE(CoreData::LookupTStrExported(CoreData::StringId(-5)).IsEmpty());
}

} // namespace
