// Listing and queries of a document tree the user granted. The native side
// (engine/platform/android/storage_bridge.cpp) calls these static methods through JNI from the game's
// thread. Errors never cross into native code as exceptions: the calls return an empty list, null or a
// message.
package com.quillmarten.zuvo;

import android.app.Activity;
import android.content.ContentResolver;
import android.content.Context;
import android.database.Cursor;
import android.net.Uri;
import android.provider.DocumentsContract;
import android.util.Log;

import androidx.documentfile.provider.DocumentFile;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;

public final class SAFScanner {
    private static final String TAG = "SoftCarStorage";

    private SAFScanner() {}

    /** One file below a listed folder: its "/"-separated path relative to that folder and its address. */
    public static final class FileRecord {
        public final String name;
        public final String uri;

        FileRecord(String name, String uri) {
            this.name = name;
            this.uri = uri;
        }
    }

    /** Every file below the folder documentId of the tree, at any depth, without following links. */
    public static List<FileRecord> getFilesRecursive(Context context, String treeUri, String documentId) {
        List<FileRecord> out = new ArrayList<>();
        Uri tree = Uri.parse(treeUri);
        ContentResolver resolver = context.getContentResolver();
        String[] columns = {DocumentsContract.Document.COLUMN_DOCUMENT_ID,
                DocumentsContract.Document.COLUMN_DISPLAY_NAME, DocumentsContract.Document.COLUMN_MIME_TYPE};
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
}
