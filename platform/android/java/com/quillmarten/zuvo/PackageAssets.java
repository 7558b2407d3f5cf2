package com.quillmarten.zuvo;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Build;

import java.io.BufferedReader;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;

/**
 * The app package (the example mods, shaders, sounds and the font, APK assets listed in
 * package_index.txt) unpacked into the app's storage, where the native game reads it as files, as the
 * desktop reads build/package. It lives in the no-backup folder (it comes back with every install) and
 * is unpacked again only when the installed APK changes. Every file gets the install's time, so the mod
 * library's copy of the example mods (copied when missing or older than the package) refreshes them
 * after an update.
 */
final class PackageAssets {
    private static final String INDEX = "package_index.txt";
    private static final String STAMP = ".installed";

    private PackageAssets() {}

    /** Unpacks when needed and returns the package folder (holds assets/). */
    static String unpack(Context context) throws IOException {
        final File dir = new File(context.getNoBackupFilesDir(), "package");
        final PackageInfo info;
        try {
            info = context.getPackageManager().getPackageInfo(context.getPackageName(), 0);
        } catch (PackageManager.NameNotFoundException e) {
            throw new IOException("own package not found", e);
        }
        final String stamp = versionCode(info) + " " + info.lastUpdateTime;
        final File stampFile = new File(dir, STAMP);
        if (stampFile.isFile() && stamp.equals(readText(stampFile))) return dir.getPath();

        deleteTree(dir);
        final String root = dir.getCanonicalPath() + File.separator;
        final AssetManager assets = context.getAssets();
        final byte[] buffer = new byte[64 * 1024];
        try (BufferedReader index = new BufferedReader(new InputStreamReader(assets.open(INDEX), StandardCharsets.UTF_8))) {
            for (String name; (name = index.readLine()) != null; ) {
                if (name.isEmpty()) continue;
                final File out = new File(dir, name);
                if (!out.getCanonicalPath().startsWith(root)) throw new IOException("asset outside the package: " + name);
                final File parent = out.getParentFile();
                if (!parent.isDirectory() && !parent.mkdirs()) throw new IOException("cannot create " + parent);
                // A cut-off unpack leaves no stamp, so the next start unpacks again from scratch.
                try (InputStream in = assets.open(name); OutputStream os = new FileOutputStream(out)) {
                    for (int n; (n = in.read(buffer)) > 0; ) os.write(buffer, 0, n);
                }
                if (!out.setLastModified(info.lastUpdateTime)) throw new IOException("cannot set the time of " + out);
            }
        }
        final File tmp = new File(dir, STAMP + ".tmp");
        Files.write(tmp.toPath(), stamp.getBytes(StandardCharsets.UTF_8));
        if (!tmp.renameTo(stampFile)) throw new IOException("cannot write " + stampFile);
        return dir.getPath();
    }

    @SuppressWarnings("deprecation")  // versionCode: getLongVersionCode needs API 28
    private static long versionCode(PackageInfo info) {
        return Build.VERSION.SDK_INT >= 28 ? info.getLongVersionCode() : info.versionCode;
    }

    private static String readText(File f) throws IOException {
        return new String(Files.readAllBytes(f.toPath()), StandardCharsets.UTF_8);
    }

    private static void deleteTree(File f) throws IOException {
        final File[] children = f.listFiles();
        if (children != null) for (File c : children) deleteTree(c);
        if (f.exists() && !f.delete()) throw new IOException("cannot delete " + f);
    }
}
