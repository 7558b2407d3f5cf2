package com.quillmarten.zuvo;

import android.content.Intent;
import android.hardware.display.DisplayManager;
import android.os.Build;
import android.os.Bundle;
import android.system.ErrnoException;
import android.system.Os;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.View;
import android.view.WindowInsets;
import android.view.WindowManager;
import android.widget.Toast;

import java.io.IOException;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity runs the native game (libsoftcar.so, its SDL_main) on its own
 * thread and turns touches, keys, the back button and the sensors into SDL events. This subclass gives
 * the game its folders as command-line arguments (the data directory in the app's files folder, the app
 * package unpacked by {@link PackageAssets}), the cache folder through TMPDIR, and reports the display's
 * rotation and the cut-out's safe insets to the native side whenever they change. The folder picker's
 * answer comes back as an activity result, which goes to {@link SapHelper}.
 */
public class SoftCarActivity extends SDLActivity {
    private static final String TAG = "softcar";

    private String packageDir;
    private DisplayManager.DisplayListener displayListener;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        // The game draws under a notch; the safe area keeps its controls clear of it.
        if (Build.VERSION.SDK_INT >= 28) {
            WindowManager.LayoutParams lp = getWindow().getAttributes();
            lp.layoutInDisplayCutoutMode = WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            getWindow().setAttributes(lp);
        }
        // std::filesystem::temp_directory_path() reads TMPDIR; Android has no /tmp.
        try {
            Os.setenv("TMPDIR", getCacheDir().getAbsolutePath(), true);
        } catch (ErrnoException e) {
            Log.w(TAG, "TMPDIR not set", e);
        }
        super.onCreate(savedInstanceState);
        // SDL starts the native game once the surface exists, after onResume: the package is in place by then.
        try {
            packageDir = PackageAssets.unpack(this);
        } catch (IOException e) {
            Log.e(TAG, "app package not unpacked", e);
            Toast.makeText(this, getString(R.string.package_unpack_failed, e.getMessage()), Toast.LENGTH_LONG).show();
            finish();
            return;
        }
        watchDisplay();
    }

    @Override
    protected void onDestroy() {
        if (displayListener != null) getSystemService(DisplayManager.class).unregisterDisplayListener(displayListener);
        super.onDestroy();
    }

    @Override
    protected void onActivityResult(int requestCode, int resultCode, Intent data) {
        if (!SapHelper.onActivityResult(requestCode, resultCode, data))
            super.onActivityResult(requestCode, resultCode, data);
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "softcar"};
    }

    @Override
    protected String[] getArguments() {
        return new String[] {"--data-dir", getFilesDir().getAbsolutePath(), "--package", packageDir};
    }

    // Insets arrive on layout; a turn by half (landscape to the other landscape) changes no configuration,
    // so the display listener catches it.
    private void watchDisplay() {
        final View root = getWindow().getDecorView();
        root.setOnApplyWindowInsetsListener((v, insets) -> {
            reportDisplay(insets);
            return v.onApplyWindowInsets(insets);
        });
        displayListener = new DisplayManager.DisplayListener() {
            @Override
            public void onDisplayAdded(int displayId) {}

            @Override
            public void onDisplayRemoved(int displayId) {}

            @Override
            public void onDisplayChanged(int displayId) {
                reportDisplay(root.getRootWindowInsets());
                root.requestApplyInsets();
            }
        };
        getSystemService(DisplayManager.class).registerDisplayListener(displayListener, null);
    }

    @SuppressWarnings("deprecation")  // getDefaultDisplay: Activity.getDisplay needs API 30
    private void reportDisplay(WindowInsets insets) {
        if (mBrokenLibraries) return;  // the native side did not load
        final int rotation = getWindowManager().getDefaultDisplay().getRotation();
        int left = 0, top = 0, right = 0, bottom = 0;
        if (insets != null && Build.VERSION.SDK_INT >= 28) {
            DisplayCutout cutout = insets.getDisplayCutout();
            if (cutout != null) {
                left = cutout.getSafeInsetLeft();
                top = cutout.getSafeInsetTop();
                right = cutout.getSafeInsetRight();
                bottom = cutout.getSafeInsetBottom();
            }
        }
        nativeSetDisplay(rotation, left, top, right, bottom);
    }

    /** Display rotation (Surface.ROTATION_*) and the safe insets in pixels off each edge of the window. */
    private static native void nativeSetDisplay(int rotation, int left, int top, int right, int bottom);
}
