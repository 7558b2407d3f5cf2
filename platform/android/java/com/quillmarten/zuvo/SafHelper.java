// Copies documents of the storage access framework to files of the app: the game's readers take files.
// The native side (engine/platform/android/storage_bridge.cpp) calls these static methods through JNI
// from the game's thread. Errors never cross into native code as exceptions: the calls return a result.
package com.quillmarten.zuvo;

import android.app.Activity;
import android.net.Uri;
import android.util.Log;

import java.io.File;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.OutputStream;

public final class SafHelper {
    private static final String TAG = "SoftCarStorage";

    public static final int COPY_DONE = 0;
    public static final int COPY_FAILED = 1;
    public static final int COPY_TOO_LARGE = 2;

    private SafHelper() {}

    /** True when the document's bytes have been written to destPath, replacing it. */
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
}
