// The storage plugin: the game's way into the Android storage access framework. The native side
// (engine/platform/android/storage_bridge.cpp) calls these static methods through JNI from the game's
// thread, always passing the current activity:
//   copyUriToPath      a document's bytes to a file of the app (the readers take files)
//   startPicker        the system's folder picker (document tree); the answer comes back through
//                      onActivityResult, which the activity forwards, and reaches the game as
//                      nativeOnFolderPicked(tree address)
//   getFilesRecursive  every file below a folder of a tree, with its path relative to that folder
// plus the persistable permission calls and the few tree queries the user mods folder needs.
// Errors never cross into native code as exceptions: each call returns false, null or a message.
package org.softcar.game.storage;

import android.app.Activity;
import android.content.ContentResolver;
import android.content.Context;
import android.content.Intent;
import android.database.Cursor;
import android.net.Uri;
import android.provider.DocumentsContract;
import android.util.Log;

import androidx.documentfile.provider.DocumentFile;

import java.io.File;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.OutputStream;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

public final class StoragePlugin {
    private static final String TAG = "SoftCarStorage";
    // Read and write grants (Intent.FLAG_GRANT_READ_URI_PERMISSION | FLAG_GRANT_WRITE_URI_PERMISSION).
    private static final int GRANT_FLAGS = 3;
    // Request code of the picker's activity result; the activity forwards every result here.
    public static final int REQUEST_OPEN_TREE = 0x5AF1;

    public static final int COPY_DONE = 0;
    public static final int COPY_FAILED = 1;
    public static final int COPY_TOO_LARGE = 2;

    private StoragePlugin() {}

    /** One file below a listed folder: its "/"-separated path relative to that folder and its address. */
    public static final class FileRecord {
        public final String name;
        public final String uri;

        FileRecord(String name, String uri) {
            this.name = name;
            this.uri = uri;
        }
    }

    // Delivers the picked tree address to the game (any thread; the game takes it on its own thread).
    private static native void nativeOnFolderPicked(String treeUri);

    public static boolean copyUriToPath(Activity activity, String uri, String destPath) {
        return copyUriToPathLimited(activity, uri, destPath, Long.MAX_VALUE) == COPY_DONE;
    }

    /**
     * Copies the document to destPath through a temporary file beside it, so a failed copy never
     * leaves half a file; a document longer than maxBytes is refused (COPY_TOO_LARGE).
     */
    public static int copyUriToPathLimited(Activity activity, String uri, String destPath, long maxBytes) {
        File dest = new File(destPath);
        File temp = new File(destPath + ".part");
        try (InputStream in = activity.getContentResolver().openInputStream(Uri.parse(uri))) {
            if (in == null) return COPY_FAILED;
            long total = 0;
            boolean tooLarge = false;
            try (OutputStream out = new FileOutputStream(temp)) {
                byte[] buf = new byte[64 * 1024];
                for (int n; (n = in.read(buf)) > 0; ) {
                    total += n;
                    if (total > maxBytes) {
                        tooLarge = true;
                        break;
                    }
                    out.write(buf, 0, n);
                }
            }
            if (tooLarge) {
                temp.delete();
                return COPY_TOO_LARGE;
            }
            if (!temp.renameTo(dest)) {
                temp.delete();
                return COPY_FAILED;
            }
            return COPY_DONE;
        } catch (Exception e) {
            Log.w(TAG, "copyUriToPath " + uri + ": " + e);
            temp.delete();
            return COPY_FAILED;
        }
    }

    /** Opens the system's folder picker; the answer arrives in onActivityResult. */
    public static void startPicker(Activity activity) {
        activity.runOnUiThread(() -> {
            Intent intent = new Intent(Intent.ACTION_OPEN_DOCUMENT_TREE);
            intent.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION | Intent.FLAG_GRANT_WRITE_URI_PERMISSION
                    | Intent.FLAG_GRANT_PERSISTABLE_URI_PERMISSION | Intent.FLAG_GRANT_PREFIX_URI_PERMISSION);
            try {
                activity.startActivityForResult(intent, REQUEST_OPEN_TREE);
            } catch (Exception e) {
                Log.w(TAG, "no folder picker: " + e);
            }
        });
    }

    /** Called by the activity for every activity result; true when it was the picker's. */
    public static boolean onActivityResult(int requestCode, int resultCode, Intent data) {
        if (requestCode != REQUEST_OPEN_TREE) return false;
        if (resultCode == Activity.RESULT_OK && data != null && data.getData() != null)
            nativeOnFolderPicked(data.getData().toString());
        return true;
    }

    /** Every file below the folder documentId of the tree, at any depth, without following links. */
    public static List<FileRecord> getFilesRecursive(Context context, String treeUri, String documentId) {
        List<FileRecord> out = new ArrayList<>();
        Uri tree = Uri.parse(treeUri);
        ContentResolver resolver = context.getContentResolver();
        String[] columns = {DocumentsContract.Document.COLUMN_DOCUMENT_ID, DocumentsContract.Document.COLUMN_DISPLAY_NAME,
                DocumentsContract.Document.COLUMN_MIME_TYPE};
        // Folders still to list: document id and the path of the folder relative to the listed one.
        ArrayDeque<String[]> folders = new ArrayDeque<>();
        folders.add(new String[] {documentId, ""});
        while (!folders.isEmpty()) {
            String[] folder = folders.poll();
            Uri children = DocumentsContract.buildChildDocumentsUriUsingTree(tree, folder[0]);
            try (Cursor c = resolver.query(children, columns, null, null, null)) {
                if (c == null) continue;
                while (c.moveToNext()) {
                    String id = c.getString(0);
                    String name = c.getString(1);
                    String mime = c.getString(2);
                    if (id == null || name == null || name.isEmpty() || name.contains("/")) continue;
                    String rel = folder[1].isEmpty() ? name : folder[1] + "/" + name;
                    if (DocumentsContract.Document.MIME_TYPE_DIR.equals(mime))
                        folders.add(new String[] {id, rel});
                    else
                        out.add(new FileRecord(rel, DocumentsContract.buildDocumentUriUsingTree(tree, id).toString()));
                }
            } catch (Exception e) {
                Log.w(TAG, "getFilesRecursive " + folder[0] + ": " + e);
            }
        }
        return out;
    }

    /** The address of the tree's direct child with that display name, or null. */
    public static String findFile(Activity activity, String treeUri, String displayName) {
        try {
            DocumentFile root = DocumentFile.fromTreeUri(activity, Uri.parse(treeUri));
            DocumentFile child = root == null ? null : root.findFile(displayName);
            return child == null ? null : child.getUri().toString();
        } catch (Exception e) {
            Log.w(TAG, "findFile " + displayName + ": " + e);
            return null;
        }
    }

    /** The document id of a document address (for a tree address, that of its root), or null. */
    public static String getDocumentId(String uri) {
        try {
            Uri u = Uri.parse(uri);
            return DocumentsContract.isTreeUri(u) && !u.getPath().contains("/document/")
                    ? DocumentsContract.getTreeDocumentId(u) : DocumentsContract.getDocumentId(u);
        } catch (Exception e) {
            return null;
        }
    }

    /** Why the tree cannot be read now, or null when it can. */
    public static String treeError(Activity activity, String treeUri) {
        try {
            DocumentFile root = DocumentFile.fromTreeUri(activity, Uri.parse(treeUri));
            if (root == null || !root.exists()) return "the folder " + treeUri + " does not exist";
            if (!root.canRead()) return "no access to the folder " + treeUri;
            return null;
        } catch (Exception e) {
            return e.toString();
        }
    }

    /** Keeps read and write access across restarts; null on success, else the reason. */
    public static String takePersistablePermission(Activity activity, String treeUri) {
        try {
            activity.getContentResolver().takePersistableUriPermission(Uri.parse(treeUri), GRANT_FLAGS);
            return null;
        } catch (Exception e) {
            return e.toString();
        }
    }

    /** Gives the access back; null on success, else the reason. */
    public static String releasePersistablePermission(Activity activity, String treeUri) {
        try {
            activity.getContentResolver().releasePersistableUriPermission(Uri.parse(treeUri), GRANT_FLAGS);
            return null;
        } catch (Exception e) {
            return e.toString();
        }
    }

    /** The trees granted so far, as address strings. */
    public static String[] persistedPermissions(Activity activity) {
        List<android.content.UriPermission> perms = activity.getContentResolver().getPersistedUriPermissions();
        String[] out = new String[perms.size()];
        for (int i = 0; i < out.length; ++i) out[i] = perms.get(i).getUri().toString();
        return out;
    }
}
