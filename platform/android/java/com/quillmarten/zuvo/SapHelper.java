// The system's folder picker (document tree) and the persistable access to the picked trees. The
// native side (engine/platform/android/storage_bridge.cpp) calls these static methods through JNI from
// the game's thread; SoftCarActivity forwards its activity results to onActivityResult, and the picked
// address reaches the game as nativeOnFolderPicked(tree address). Errors never cross into native code
// as exceptions: the calls return null or a message.
package com.quillmarten.zuvo;

import android.app.Activity;
import android.content.Intent;
import android.content.UriPermission;
import android.net.Uri;
import android.util.Log;

import java.util.List;

public final class SapHelper {
    private static final String TAG = "SoftCarStorage";
    // Read and write grants (Intent.FLAG_GRANT_READ_URI_PERMISSION | FLAG_GRANT_WRITE_URI_PERMISSION).
    private static final int GRANT_FLAGS = 3;
    // Request code of the picker's activity result.
    public static final int REQUEST_OPEN_TREE = 0x5AF1;

    private SapHelper() {}

    // Delivers the picked tree address to the game (any thread; the game takes it on its own thread).
    private static native void nativeOnFolderPicked(String treeUri);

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
        List<UriPermission> perms = activity.getContentResolver().getPersistedUriPermissions();
        String[] out = new String[perms.size()];
        for (int i = 0; i < out.length; ++i) out[i] = perms.get(i).getUri().toString();
        return out;
    }
}
