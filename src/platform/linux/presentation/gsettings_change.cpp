/*
 * Implements a GSettings key change in two forms: a fixed value, or one text added to a string
 * list. Apply first checks that the session bus is reachable and that dconf's writer answers. It
 * then journals the user's own value together with what it sets, writes, and syncs. Restore checks
 * the journal entry with Accepts and writes back only while the key still holds what was set. It
 * removes the entry only once a read after sync confirms the value, and keeps the entry while the
 * bus or dconf is unavailable.
 */
#include "platform/linux/presentation/gsettings_change.h"

#include <vector>

#include "platform/linux/gsettings_open.h"
#include "platform/linux/presentation/journal_entry.h"
#include "platform/linux/presentation/variant_text.h"

namespace Platform::Linux {
namespace {

std::vector<std::string> Texts(GVariant* list) {
  std::vector<std::string> texts;
  // A null variant, or anything that is not a string array, gives an empty list.
  if (list == nullptr || !g_variant_is_of_type(list, G_VARIANT_TYPE_STRING_ARRAY)) return texts;
  gsize count = 0;
  // g_variant_get_strv returns a new array of pointers into the variant's own strings, so the
  // texts are copied first and only the array is freed.
  const gchar** all = g_variant_get_strv(list, &count);
  texts.assign(all, all + count);
  g_free(all);
  return texts;
}

GVariantPtr ListOf(const std::vector<std::string>& texts) {
  std::vector<const gchar*> pointers;
  for (const auto& text : texts) pointers.push_back(text.c_str());
  // Passing the length explicitly means the pointer array needs no NULL terminator.
  return OwnVariant(g_variant_new_strv(pointers.data(), static_cast<gssize>(pointers.size())));
}

bool Equal(GVariant* a, GVariant* b) {
  // A null on either side counts as unequal, so a kept value that did not parse never matches.
  return a != nullptr && b != nullptr && g_variant_equal(a, b) != FALSE;
}

// The key's own description in its schema.
struct SchemaKey {
  explicit SchemaKey(GSettings* settings, const std::string& name) {
    GSettingsSchema* schema = nullptr;
    // g_object_get hands back a reference to the schema, which is released once the key, returned
    // with its own reference, has been looked up.
    g_object_get(settings, "settings-schema", &schema, nullptr);
    key = g_settings_schema_get_key(schema, name.c_str());
    g_settings_schema_unref(schema);
  }
  ~SchemaKey() { g_settings_schema_key_unref(key); }
  SchemaKey(const SchemaKey&) = delete;
  SchemaKey& operator=(const SchemaKey&) = delete;

  GSettingsSchemaKey* key;
};

const GVariantType* kStringList = G_VARIANT_TYPE_STRING_ARRAY;
constexpr const char* kDconfWriter = "ca.desrt.dconf";

}  // namespace

GSettingsChange::GSettingsChange(RestoreJournal& journal, const SessionBus& bus, DebugLog& log,
                                 std::string schema, std::string key)
    : mJournal(journal), mBus(bus), mLog(log), mSchema(std::move(schema)), mKey(std::move(key)) {}

GSettingsChange GSettingsChange::Fixed(RestoreJournal& journal, const SessionBus& bus,
                                       DebugLog& log, std::string schema, std::string key,
                                       GVariant* value) {
  GSettingsChange change(journal, bus, log, std::move(schema), std::move(key));
  change.mValue = OwnVariant(value);
  return change;
}

GSettingsChange GSettingsChange::ListWith(RestoreJournal& journal, const SessionBus& bus,
                                          DebugLog& log, std::string schema, std::string key,
                                          std::string text) {
  GSettingsChange change(journal, bus, log, std::move(schema), std::move(key));
  change.mText = std::move(text);
  return change;
}

std::string GSettingsChange::Id() const {
  return "gsettings " + mSchema + " " + mKey;
}

GObjectPtr<GSettings> GSettingsChange::Open() const {
  return OpenGSettings(mSchema, mKey);
}

void GSettingsChange::Apply() {
  // Connecting here first also keeps GLib from ending Plovix when the bus goes away later: the
  // dconf backend shares this connection.
  if (!mBus.Reachable()) return;
  // A write waits for dconf's writer without a time limit of its own.
  if (!WriterAnswers()) {
    mLog.Write("Left " + Id() + " as it is: dconf does not answer.");
    return;
  }
  // Without a settings object, nothing is journaled or written.
  const auto settings = Open();
  if (!settings) return;
  if (mText) {
    ApplyListText(settings.get());
  } else {
    ApplyFixed(settings.get());
  }
  // Flushes the pending write to the backend before Apply returns.
  g_settings_sync();
}

void GSettingsChange::ApplyFixed(GSettings* settings) {
  // A second Apply while applied keeps what was there before the first.
  nlohmann::json entry;
  if (const auto* earlier = mJournal.Find(Id())) {
    entry = *earlier;
  } else {
    // g_settings_get_user_value gives NULL while the key follows its schema default; Restore
    // resets the key when the kept value yields no variant.
    const GVariantPtr user(g_settings_get_user_value(settings, mKey.c_str()));
    entry["user"] = VariantText(user.get());
    if (!FitsJournal(entry["user"])) {
      mLog.Write("Left " + Id() + " as it is: its value is too long to keep.");
      return;
    }
  }
  entry["set"] = VariantText(mValue.get());
  // The entry is put before the key changes; if the journal refuses it, the key is left alone.
  if (!mJournal.Put(Id(), entry)) return;
  g_settings_set_value(settings, mKey.c_str(), mValue.get());
}

void GSettingsChange::ApplyListText(GSettings* settings) {
  // An existing entry means an earlier Apply already handled this list, so the text is not added a
  // second time.
  if (mJournal.Find(Id()) != nullptr) return;
  const GVariantPtr current(g_settings_get_value(settings, mKey.c_str()));
  if (!g_variant_is_of_type(current.get(), G_VARIANT_TYPE_STRING_ARRAY)) return;
  std::vector<std::string> texts = Texts(current.get());
  // The text may already be in the list by the user's own choice. Then "added" is journaled as
  // null, and Restore leaves the list alone.
  const bool present = std::find(texts.begin(), texts.end(), *mText) != texts.end();
  const GVariantPtr user(g_settings_get_user_value(settings, mKey.c_str()));
  const nlohmann::json userText = VariantText(user.get());
  if (!FitsJournal(userText)) {
    mLog.Write("Left " + Id() + " as it is: its value is too long to keep.");
    return;
  }
  // For example, list [a] with text x journals {"added":"x","user":…} and writes [a, x]; list [x]
  // journals {"added":null,…} and writes nothing.
  if (!mJournal.Put(Id(), {{"added", present ? nlohmann::json(nullptr) : nlohmann::json(*mText)},
                           {"user", userText}})) {
    return;
  }
  if (present) return;
  texts.push_back(*mText);
  g_settings_set_value(settings, mKey.c_str(), ListOf(texts).get());
}

bool GSettingsChange::Accepts(const std::string& id, const nlohmann::json& entry) const {
  // The id must match first; then mText decides whether the list form or the fixed form is
  // checked.
  if (id != Id()) return false;
  if (mText) {
    if (!HasExactly(entry, {"added", "user"})) return false;
    const nlohmann::json& added = entry["added"];
    const nlohmann::json& user = entry["user"];
    // A list entry is accepted only if it names this change's own text or null, and its user value
    // parses as a string list.
    return (added.is_null() || added == *mText) &&
           (user.is_null() || VariantOf(user, kStringList) != nullptr);
  }
  if (!HasExactly(entry, {"set", "user"})) return false;
  // Kept values of the fixed form are parsed with mValue's type, and "set" must equal mValue, so
  // an entry for another value or type is rejected.
  const GVariantType* type = g_variant_get_type(mValue.get());
  const nlohmann::json& user = entry["user"];
  return Equal(VariantOf(entry["set"], type).get(), mValue.get()) &&
         (user.is_null() || VariantOf(user, type) != nullptr);
}

void GSettingsChange::Restore() {
  const nlohmann::json* entry = mJournal.Find(Id());
  if (entry == nullptr) return;
  const auto settings = Open();
  // Without the schema or key on this system nothing can be restored, so the entry is removed
  // rather than retried.
  if (!settings) {
    mJournal.Remove(Id());
    return;
  }
  if (!mBus.Reachable()) {
    mLog.Write("Could not restore " + Id() + ": the session bus is gone; it is tried again later.");
    return;
  }
  if (!WriterAnswers()) {
    mLog.Write("Could not restore " + Id() + ": dconf does not answer; it is tried again later.");
    return;
  }
  const nlohmann::json copy = *entry;
  const GVariantPtr wanted =
      mText ? RestoreListText(settings.get(), copy) : RestoreFixed(settings.get(), copy);
  g_settings_sync();
  // dconf may have lost the write (ended or stopped meanwhile): the key then still reads what
  // dconf has stored, and the entry stays for a later try.
  if (wanted) {
    const GVariantPtr now(g_settings_get_value(settings.get(), mKey.c_str()));
    if (!Equal(now.get(), wanted.get())) {
      mLog.Write("Could not restore " + Id() +
                 ": dconf did not store it; it is tried again later.");
      return;
    }
  }
  // Reached when the write was confirmed or nothing was written (the user changed the key, or the
  // entry was unusable or out of range); in each case the entry is removed.
  mJournal.Remove(Id());
}

bool GSettingsChange::WriterAnswers() const {
  // Without an owner, GSettings starts dconf's writer itself at the first write.
  return !mBus.HasOwner(kDconfWriter) ||
         mBus.Call(kDconfWriter, "/ca/desrt/dconf/Writer/user", "org.freedesktop.DBus.Peer", "Ping",
                   nullptr, nullptr) != nullptr;
}

GVariantPtr GSettingsChange::RestoreFixed(GSettings* settings, const nlohmann::json& entry) {
  // The entry is checked again here because Run's Restore reaches this without the filtering done
  // at start.
  if (!Accepts(Id(), entry)) return nullptr;
  const GVariantPtr current(g_settings_get_value(settings, mKey.c_str()));
  // The user changed it during the presentation: their value stays.
  if (!Equal(current.get(), mValue.get())) return nullptr;
  GVariantPtr user = VariantOf(entry["user"], g_variant_get_type(mValue.get()));
  if (!user) {
    // No user value was kept, so the reset lets the key follow its schema default again; that
    // default is what the check after sync expects.
    g_settings_reset(settings, mKey.c_str());
    return GVariantPtr(g_settings_get_default_value(settings, mKey.c_str()));
  }
  const SchemaKey key(settings, mKey);
  // A kept value of the right type can still fall outside the schema's range or choices, which
  // g_settings_set_value would refuse; the entry is then removed.
  if (g_settings_schema_key_range_check(key.key, user.get()) == FALSE) {
    mLog.Write("Could not restore " + Id() + ": the value kept is outside the key's range.");
    return nullptr;
  }
  g_settings_set_value(settings, mKey.c_str(), user.get());
  return user;
}

GVariantPtr GSettingsChange::RestoreListText(GSettings* settings, const nlohmann::json& entry) {
  if (!Accepts(Id(), entry)) return nullptr;
  const nlohmann::json& added = entry["added"];
  // A null "added" means the text was the user's already, so the list stays as it is.
  if (!added.is_string()) return nullptr;
  const GVariantPtr current(g_settings_get_value(settings, mKey.c_str()));
  std::vector<std::string> texts = Texts(current.get());
  const auto at = std::find(texts.begin(), texts.end(), added.get<std::string>());
  // The user removed the text meanwhile: nothing is written, and the entry is removed.
  if (at == texts.end()) return nullptr;
  texts.erase(at);
  GVariantPtr list = ListOf(texts);
  // Back to exactly the default the user had: the key keeps following the default.
  const SchemaKey key(settings, mKey);
  const GVariantPtr defaultValue(g_settings_schema_key_get_default_value(key.key));
  // For example, with user null, default [a] and current [a, x], removing x gives [a]. That equals
  // the default, so the key is reset instead of pinned to a copy of the default.
  if (entry["user"].is_null() && Equal(list.get(), defaultValue.get())) {
    g_settings_reset(settings, mKey.c_str());
  } else {
    // Only the added text is removed, so any other edits the user made to the list during the
    // presentation stay.
    g_settings_set_value(settings, mKey.c_str(), list.get());
  }
  return list;
}

}  // namespace Platform::Linux
