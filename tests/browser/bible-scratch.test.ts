import { it, expect } from "vitest";
import { useApp } from "./browser";
import { installFakeHost } from "./fake-host";
import { installFakeBibles, testBible } from "./fake-bibles";

const app = useApp();
it("scratch", async () => {
  const page = await app().open({ initScript: installFakeHost + installFakeBibles([testBible()]) });
  page.on("console", (m) => console.log("console:", m.text()));
  page.on("pageerror", (e) => console.log("pageerror:", e.message));
  await page.getByRole("button", { name: "Bíblia" }).click();
  await page.getByLabel("Referência ou palavras").waitFor();
  await page.waitForTimeout(500);
  await page.screenshot({ path: "/tmp/bw/s1.png" });
  await page.getByLabel("Referência ou palavras").fill("Jo 3:16-18");
  await page.waitForTimeout(500);
  await page.screenshot({ path: "/tmp/bw/s2.png" });
  await page.getByLabel("Referência ou palavras").fill("loved world");
  await page.waitForTimeout(500);
  await page.screenshot({ path: "/tmp/bw/s3.png" });
  await page.getByLabel("Referência ou palavras").fill("Jo 3:16-18");
  await page.waitForTimeout(300);
  await page.locator("button.present").click();
  await page.waitForTimeout(1500);
  await page.screenshot({ path: "/tmp/bw/s4.png" });
  expect(1).toBe(1);
});
