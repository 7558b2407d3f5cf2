// Android backend of DocumentTree: every call goes to the storage plugin's classes in
// platform/android/java/com/quillmarten/zuvo (SafHelper copies, SapHelper picks and grants,
// SAFScanner lists and queries trees) through JNI, on the game's thread, with SDL's activity. Each
// class is loaded through the activity's class loader (a thread SDL attached sees only the system's
// classes through FindClass) and kept as a global reference. The picker answers on the UI thread; its
// address waits here until the game's thread takes it in DeliverPickerAnswer. The calls marked
// "desktop provider" in the header do not exist here.
#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/document_tree.h"

namespace eng {

namespace {

// One of the plugin's classes: its name for the activity's class loader and, once loaded on the game's
// thread, its global reference. A class that failed to load is tried again at the next call.
struct PluginClass {
  const char* name;
  jclass cls = nullptr;
};
PluginClass g_copier{"com.quillmarten.zuvo.SafHelper"};     // copies documents to files
PluginClass g_picker{"com.quillmarten.zuvo.SapHelper"};     // the folder picker and the grants
PluginClass g_scanner{"com.quillmarten.zuvo.SAFScanner"};  // lists and queries trees
constexpr jint kCopyDone = 0, kCopyTooLarge = 2;  // SafHelper.COPY_*

std::mutex g_answerMutex;
std::function<void(const std::string&)> g_onSelected;  // of the open picker
std::string g_answer;                                   // picked address not yet delivered
bool g_hasAnswer = false;

// The JNI environment and the activity of the game's thread; the activity is a local reference.
struct Jni {
  JNIEnv* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  jobject activity = static_cast<jobject>(SDL_AndroidGetActivity());
  Jni() = default;
  Jni(const Jni&) = delete;
  ~Jni() {
    if (env && activity) env->DeleteLocalRef(activity);
  }
  bool ok() const { return env && activity; }
  // Clears a pending Java exception (logged), so the next call can run; true when there was one.
  bool Failed(const char* what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    Log::Warning(std::string("storage plugin: ") + what + " threw");
    return true;
  }
};

jclass LoadClass(Jni& j, const char* className) {
  jclass activityClass = j.env->GetObjectClass(j.activity);
  jmethodID getLoader = j.env->GetMethodID(activityClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = j.env->CallObjectMethod(j.activity, getLoader);
  jclass loaderClass = j.env->FindClass("java/lang/ClassLoader");
  jmethodID loadClass = j.env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  jstring name = j.env->NewStringUTF(className);
  jobject local = j.env->CallObjectMethod(loader, loadClass, name);
  jclass cls = nullptr;
  if (!j.Failed("loadClass") && local) cls = static_cast<jclass>(j.env->NewGlobalRef(local));
  j.env->DeleteLocalRef(name);
  j.env->DeleteLocalRef(loaderClass);
  j.env->DeleteLocalRef(loader);
  j.env->DeleteLocalRef(activityClass);
  if (local) j.env->DeleteLocalRef(local);
  return cls;
}

// A static method of one of the plugin's classes, with the class to call it on.
struct StaticMethod {
  jclass cls = nullptr;
  jmethodID id = nullptr;
  explicit operator bool() const { return cls && id; }
};

StaticMethod Method(Jni& j, PluginClass& plugin, const char* name, const char* signature) {
  if (!plugin.cls) plugin.cls = LoadClass(j, plugin.name);
  if (!plugin.cls) return {};
  jmethodID m = j.env->GetStaticMethodID(plugin.cls, name, signature);
  if (j.Failed(name)) return {};
  return {plugin.cls, m};
}

std::string ToString(Jni& j, jstring s) {
  if (!s) return "";
  const char* chars = j.env->GetStringUTFChars(s, nullptr);
  std::string out = chars ? chars : "";
  if (chars) j.env->ReleaseStringUTFChars(s, chars);
  j.env->DeleteLocalRef(s);
  return out;
}

// Calls returning a reason (null: success).
bool CallWithReason(PluginClass& plugin, const char* name, const std::string& uri, std::string* error) {
  Jni j;
  if (!j.ok()) {
    if (error) *error = "no Android activity";
    return false;
  }
  StaticMethod m = Method(j, plugin, name, "(Landroid/app/Activity;Ljava/lang/String;)Ljava/lang/String;");
  if (!m) {
    if (error) *error = std::string("the storage plugin has no ") + name;
    return false;
  }
  jstring juri = j.env->NewStringUTF(uri.c_str());
  auto reason = static_cast<jstring>(j.env->CallStaticObjectMethod(m.cls, m.id, j.activity, juri));
  j.env->DeleteLocalRef(juri);
  if (j.Failed(name)) {
    if (error) *error = std::string(name) + " threw";
    return false;
  }
  const std::string why = ToString(j, reason);
  if (!why.empty() && error) *error = why;
  return reason == nullptr || why.empty();
}

}  // namespace

bool DocumentTree::CopyUriToPath(const std::string& uri, const std::string& destPath, size_t maxBytes, bool* tooLarge) {
  if (tooLarge) *tooLarge = false;
  Jni j;
  if (!j.ok()) return false;
  StaticMethod m =
      Method(j, g_copier, "copyUriToPathLimited", "(Landroid/app/Activity;Ljava/lang/String;Ljava/lang/String;J)I");
  if (!m) return false;
  jstring juri = j.env->NewStringUTF(uri.c_str());
  jstring jdest = j.env->NewStringUTF(destPath.c_str());
  const jlong limit = maxBytes > static_cast<size_t>(INT64_MAX) ? INT64_MAX : static_cast<jlong>(maxBytes);
  const jint r = j.env->CallStaticIntMethod(m.cls, m.id, j.activity, juri, jdest, limit);
  j.env->DeleteLocalRef(juri);
  j.env->DeleteLocalRef(jdest);
  if (j.Failed("copyUriToPathLimited")) return false;
  if (r == kCopyTooLarge && tooLarge) *tooLarge = true;
  return r == kCopyDone;
}

std::vector<DocumentRecord> DocumentTree::GetFilesRecursive(const std::string& treeUri, const std::string& documentId) {
  std::vector<DocumentRecord> out;
  Jni j;
  if (!j.ok()) return out;
  StaticMethod m = Method(j, g_scanner, "getFilesRecursive",
                          "(Landroid/content/Context;Ljava/lang/String;Ljava/lang/String;)Ljava/util/List;");
  if (!m) return out;
  jstring jtree = j.env->NewStringUTF(treeUri.c_str());
  jstring jid = j.env->NewStringUTF(documentId.c_str());
  jobject list = j.env->CallStaticObjectMethod(m.cls, m.id, j.activity, jtree, jid);
  j.env->DeleteLocalRef(jtree);
  j.env->DeleteLocalRef(jid);
  if (j.Failed("getFilesRecursive") || !list) return out;
  jclass listClass = j.env->FindClass("java/util/List");
  jmethodID size = j.env->GetMethodID(listClass, "size", "()I");
  jmethodID get = j.env->GetMethodID(listClass, "get", "(I)Ljava/lang/Object;");
  jclass recordClass = nullptr;
  jfieldID nameField = nullptr, uriField = nullptr;
  const jint n = j.env->CallIntMethod(list, size);
  out.reserve(n > 0 ? n : 0);
  for (jint i = 0; i < n; ++i) {
    jobject rec = j.env->CallObjectMethod(list, get, i);
    if (!rec) continue;
    if (!recordClass) {
      recordClass = j.env->GetObjectClass(rec);
      nameField = j.env->GetFieldID(recordClass, "name", "Ljava/lang/String;");
      uriField = j.env->GetFieldID(recordClass, "uri", "Ljava/lang/String;");
    }
    DocumentRecord r;
    r.name = ToString(j, static_cast<jstring>(j.env->GetObjectField(rec, nameField)));
    r.uri = ToString(j, static_cast<jstring>(j.env->GetObjectField(rec, uriField)));
    j.env->DeleteLocalRef(rec);
    out.push_back(std::move(r));
  }
  if (recordClass) j.env->DeleteLocalRef(recordClass);
  j.env->DeleteLocalRef(listClass);
  j.env->DeleteLocalRef(list);
  return out;
}

bool DocumentTree::StartPicker(std::function<void(const std::string&)> onSelected) {
  Jni j;
  if (!j.ok()) return false;
  StaticMethod m = Method(j, g_picker, "startPicker", "(Landroid/app/Activity;)V");
  if (!m) return false;
  {
    std::lock_guard<std::mutex> lock(g_answerMutex);
    g_onSelected = std::move(onSelected);
    g_hasAnswer = false;
  }
  j.env->CallStaticVoidMethod(m.cls, m.id, j.activity);
  return !j.Failed("startPicker");
}

bool DocumentTree::HasPicker() { return true; }

void DocumentTree::DeliverPickerAnswer() {
  std::function<void(const std::string&)> onSelected;
  std::string answer;
  {
    std::lock_guard<std::mutex> lock(g_answerMutex);
    if (!g_hasAnswer) return;
    g_hasAnswer = false;
    answer = std::move(g_answer);
    onSelected = std::move(g_onSelected);
    g_onSelected = nullptr;
  }
  if (onSelected) onSelected(answer);
}

std::string DocumentTree::FindFile(const std::string& uri, const std::string& displayName) {
  Jni j;
  if (!j.ok()) return "";
  StaticMethod m = Method(j, g_scanner, "findFile",
                          "(Landroid/app/Activity;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
  if (!m) return "";
  jstring juri = j.env->NewStringUTF(uri.c_str());
  jstring jname = j.env->NewStringUTF(displayName.c_str());
  auto r = static_cast<jstring>(j.env->CallStaticObjectMethod(m.cls, m.id, j.activity, juri, jname));
  j.env->DeleteLocalRef(juri);
  j.env->DeleteLocalRef(jname);
  if (j.Failed("findFile")) return "";
  return ToString(j, r);
}

std::string DocumentTree::GetDocumentId(const std::string& uri) {
  Jni j;
  if (!j.ok()) return "";
  StaticMethod m = Method(j, g_scanner, "getDocumentId", "(Ljava/lang/String;)Ljava/lang/String;");
  if (!m) return "";
  jstring juri = j.env->NewStringUTF(uri.c_str());
  auto r = static_cast<jstring>(j.env->CallStaticObjectMethod(m.cls, m.id, juri));
  j.env->DeleteLocalRef(juri);
  if (j.Failed("getDocumentId")) return "";
  return ToString(j, r);
}

std::string DocumentTree::TreeError(const std::string& treeUri) {
  std::string why;
  // treeError returns its reason where the others return an error: null means readable.
  if (CallWithReason(g_scanner, "treeError", treeUri, &why)) return "";
  return why.empty() ? "the folder " + treeUri + " cannot be read" : why;
}

bool DocumentTree::TakePersistableUriPermission(const std::string& treeUri, std::string* error) {
  return CallWithReason(g_picker, "takePersistablePermission", treeUri, error);
}

bool DocumentTree::ReleasePersistableUriPermission(const std::string& treeUri, std::string* error) {
  return CallWithReason(g_picker, "releasePersistablePermission", treeUri, error);
}

std::vector<std::string> DocumentTree::GetPersistedUriPermissions() {
  std::vector<std::string> out;
  Jni j;
  if (!j.ok()) return out;
  StaticMethod m = Method(j, g_picker, "persistedPermissions", "(Landroid/app/Activity;)[Ljava/lang/String;");
  if (!m) return out;
  auto arr = static_cast<jobjectArray>(j.env->CallStaticObjectMethod(m.cls, m.id, j.activity));
  if (j.Failed("persistedPermissions") || !arr) return out;
  const jsize n = j.env->GetArrayLength(arr);
  for (jsize i = 0; i < n; ++i) out.push_back(ToString(j, static_cast<jstring>(j.env->GetObjectArrayElement(arr, i))));
  j.env->DeleteLocalRef(arr);
  return out;
}

}  // namespace eng

// SapHelper's answer from the picker, on Android's UI thread.
extern "C" JNIEXPORT void JNICALL Java_com_quillmarten_zuvo_SapHelper_nativeOnFolderPicked(JNIEnv* env, jclass,
                                                                                                    jstring treeUri) {
  const char* chars = treeUri ? env->GetStringUTFChars(treeUri, nullptr) : nullptr;
  std::lock_guard<std::mutex> lock(eng::g_answerMutex);
  eng::g_answer = chars ? chars : "";
  eng::g_hasAnswer = !eng::g_answer.empty();
  if (chars) env->ReleaseStringUTFChars(treeUri, chars);
}
